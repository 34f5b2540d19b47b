list(APPEND LUMETRA_CORE_SOURCES
  midi/midimessage.cpp
  midi/midisink.cpp
  midi/rtmidisink.cpp
  midi/qmidiout.cpp)
list(APPEND LUMETRA_CORE_LIBS PkgConfig::RTMIDI)
