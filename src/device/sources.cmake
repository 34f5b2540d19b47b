list(APPEND LUMETRA_CORE_SOURCES
  device/rulerecord.cpp
  device/tablestream.cpp
  device/usbscan.cpp
  device/devicelist.cpp
  device/settingsrecord.cpp
  device/upgradereplies.cpp
  device/boxreceiver.cpp
  device/boxlink.cpp
  device/devicewatch.cpp)
list(APPEND LUMETRA_CORE_LIBS PkgConfig::LIBUSB Qt6::SerialPort)
if(TARGET PkgConfig::LIBUDEV)
  list(APPEND LUMETRA_CORE_LIBS PkgConfig::LIBUDEV)
  set_source_files_properties(device/devicewatch.cpp PROPERTIES COMPILE_DEFINITIONS LUMETRA_HAVE_UDEV)
endif()
list(APPEND LUMETRA_UI_SOURCES
  device/busynotice.cpp
  device/serialport.cpp
  device/settingdialog.cpp
  device/settingdialog.ui
  device/bk_tim_dialog.cpp
  device/abt_dialog.cpp
  device/cof_dialog.cpp)
