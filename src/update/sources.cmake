list(APPEND LUMETRA_CORE_SOURCES
  update/serveraddress.cpp
  update/updateinfo.cpp)
list(APPEND LUMETRA_UI_SOURCES
  update/downloadprogress.cpp
  update/downloadserver.cpp
  update/updatecheckdialog.cpp)
list(APPEND LUMETRA_UI_LIBS Qt6::Network)
