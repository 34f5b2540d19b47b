list(APPEND LUMETRA_CORE_SOURCES
  midi/midimessage.cpp
  midi/midisink.cpp
  midi/rtmidiservice.cpp
  midi/rtmidisink.cpp
  midi/qmidiout.cpp
  midi/midisource.cpp
  midi/rtmidisource.cpp
  midi/midiinputqueue.cpp
  midi/midiinput.cpp)
list(APPEND LUMETRA_CORE_LIBS PkgConfig::RTMIDI)
