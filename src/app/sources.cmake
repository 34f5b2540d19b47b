list(APPEND LUMETRA_UI_SOURCES
  app/widget.cpp
  app/widget_device.cpp
  app/devicesession.cpp
  app/widget_editing.cpp
  app/widget_project.cpp
  app/widget_update.cpp
  app/projectdocument.cpp
  app/recoverykeeper.cpp
  app/aliasstore.cpp
  app/widget.ui
  app/widget_aliases.cpp
  app/widget_emulator.cpp
  app/widget_sheet.cpp
  app/widget_midi.cpp
  app/widget_rulewatch.cpp
  app/midilearncontrol.cpp
  app/findbar.cpp
  app/checkpanel.cpp
  app/statusline.cpp
  app/csvexchange.cpp
  app/jsonexchange.cpp
  app/comparebar.cpp
  app/mainwindow.cpp
  app/mainwindow.ui
  app/about_dialog.cpp
  app/about_dialog.ui)
list(APPEND LUMETRA_CORE_SOURCES app/recentfiles.cpp)
