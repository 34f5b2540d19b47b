list(APPEND LUMETRA_CORE_SOURCES
  emulator/globaldata.cpp
  emulator/rulemirror.cpp
  emulator/fixturesync.cpp
  emulator/midimessagelog.cpp
  emulator/midilogfilter.cpp
  emulator/conversion.cpp
  emulator/fadestate.cpp
  emulator/ruleindex.cpp
  emulator/simulation.cpp
  emulator/dmxmonitor.cpp
  emulator/registryoutput.cpp
  emulator/holdlatch.cpp
  emulator/emulatorengine.cpp
  emulator/playsurfacerules.cpp
  emulator/mididevicelist.cpp
  emulator/mididestinationscanner.cpp
  emulator/fixturefile.cpp
  emulator/channelselection.cpp
  emulator/picturestore.cpp)
list(APPEND LUMETRA_UI_SOURCES
  emulator/light_form.cpp
  emulator/flowlayout.cpp
  emulator/light_form.ui
  emulator/light_form_rules.cpp
  emulator/light_form_file.cpp
  emulator/fixturedetailsdialog.cpp
  emulator/progressbardelegate.cpp
  emulator/midimessagepanel.cpp
  emulator/fixtureitem.cpp
  emulator/light_form_stage.cpp
  emulator/addfixturedialog.cpp
  emulator/myresizablepixmapitem.cpp
  emulator/resizablegraphicsproxywidget.cpp
  emulator/midikeybutton.cpp
  emulator/keyboardwidget.cpp
  emulator/faderstrip.cpp
  emulator/light_form_play.cpp
  emulator/light_form_midiin.cpp
  emulator/midiinputchooser.cpp
  emulator/light_form_sim.cpp
  emulator/dmxmonitorview.cpp)
# The emulator's DMX output on the network: encoders and pacing (core), socket and dialog (ui).
list(APPEND LUMETRA_CORE_SOURCES
  emulator/artnetencoder.cpp
  emulator/sacnencoder.cpp
  emulator/dmxsendpacer.cpp
  emulator/dmxoutsettings.cpp
  emulator/networkdmxoutput.cpp)
list(APPEND LUMETRA_UI_SOURCES
  emulator/dmxudpsender.cpp
  emulator/dmxoutlink.cpp
  emulator/dmxoutdialog.cpp
  emulator/light_form_dmxout.cpp)
list(APPEND LUMETRA_UI_LIBS Qt6::Network)
