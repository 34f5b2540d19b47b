// The commands of lumetra-cli; each parses its own options and returns the exit code.
#pragma once

#include <QStringList>

namespace Commands {

// Exit codes: 0 success (same / no conflict), 1 different / conflicts / declined,
// 2 trouble, 130 interrupted.
enum Exit { Success = 0, Differs = 1, Trouble = 2, Interrupted = 130 };

// `args` starts with the command's name.
int run(const QStringList &args);

// The usage text of the whole program.
QString usage();

} // namespace Commands
