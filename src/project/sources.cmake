list(APPEND LUMETRA_CORE_SOURCES
  project/projectfile.cpp
  project/tablejson.cpp
  project/tablefile.cpp
  project/tablediff.cpp
  project/recoveryschedule.cpp
  project/recoverystore.cpp)
