list(APPEND LUMETRA_CORE_SOURCES
  update/updateinfo.cpp)
list(APPEND LUMETRA_UI_SOURCES
  update/downloadserver.cpp
  update/updatecheckdialog.cpp)
list(APPEND LUMETRA_UI_LIBS Qt6::Network)
