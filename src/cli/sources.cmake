# lumetra-cli: the command-line companion, on QCoreApplication and the core library only
# (the simulated box for `list --simulated`).
add_executable(lumetra-cli
  cli/main.cpp
  cli/commands.cpp
  cli/boxsession.cpp
  cli/interruptwatcher.cpp)
target_link_libraries(lumetra-cli PRIVATE lumetra_core boxsim)
target_compile_definitions(lumetra-cli PRIVATE LUMETRA_VERSION="V${PROJECT_VERSION}")
install(TARGETS lumetra-cli)
