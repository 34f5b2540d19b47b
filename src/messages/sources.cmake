# The ground floor: every other folder may include these, they include none of the others.
# Message boxes and file dialogs, the settings file and the folders it remembers, and the
# keeping of windows on a screen.
list(APPEND LUMETRA_CORE_SOURCES
  messages/appsettings.cpp
  messages/lastfolders.cpp
  messages/windowplacement.cpp)
list(APPEND LUMETRA_UI_SOURCES
  messages/messages.cpp
  messages/common.cpp
  messages/screenfitter.cpp)
