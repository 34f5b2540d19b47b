list(APPEND LUMETRA_CORE_SOURCES
  device/rulerecord.cpp
  device/tablestream.cpp
  device/usbscan.cpp
  device/devicelist.cpp
  device/settingsrecord.cpp
  device/upgradereplies.cpp
  device/boxreceiver.cpp
  device/boxlink.cpp)
list(APPEND LUMETRA_CORE_LIBS PkgConfig::LIBUSB Qt6::SerialPort)
list(APPEND LUMETRA_UI_SOURCES
  device/serialport.cpp
  device/settingdialog.cpp
  device/settingdialog.ui
  device/bk_tim_dialog.cpp
  device/abt_dialog.cpp
  device/cof_dialog.cpp)
