list(APPEND LUMETRA_CORE_SOURCES
  emulator/globaldata.cpp
  emulator/rulemirror.cpp
  emulator/fixturesync.cpp
  emulator/midimessagelog.cpp
  emulator/conversion.cpp
  emulator/fadestate.cpp
  emulator/ruleindex.cpp
  emulator/simulation.cpp
  emulator/dmxmonitor.cpp
  emulator/registryoutput.cpp
  emulator/holdlatch.cpp
  emulator/fixturefile.cpp)
list(APPEND LUMETRA_UI_SOURCES
  emulator/light_form.cpp
  emulator/light_form.ui
  emulator/light_form_rules.cpp
  emulator/light_form_file.cpp
  emulator/fixturedetailsdialog.cpp
  emulator/progressbardelegate.cpp
  emulator/midimessagepanel.cpp
  emulator/fixtureitem.cpp
  emulator/midikeybutton.cpp
  emulator/keyboardwidget.cpp
  emulator/light_form_play.cpp
  emulator/light_form_sim.cpp
  emulator/dmxmonitorview.cpp)
