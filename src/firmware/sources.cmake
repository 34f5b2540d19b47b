list(APPEND LUMETRA_CORE_SOURCES
  firmware/firmwareinfo.cpp
  firmware/upgradetransfer.cpp)
list(APPEND LUMETRA_UI_SOURCES
  firmware/upgrade_dialog.cpp
  firmware/upgrade_dialog.ui
  firmware/upgradereplyroute.cpp)
