// Kept for test folders that still include the helpers by this path.
#pragma once

#include "../support/testsupport.h"
