list(APPEND LUMETRA_CORE_SOURCES
  project/projectfile.cpp
  project/recoveryschedule.cpp
  project/recoverystore.cpp)
