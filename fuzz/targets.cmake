# The fuzz targets, one source each (fuzz/<name>.cpp): the fuzz build makes a libFuzzer
# executable of each, the test run a smoke check of all (tests/fuzz).
set(LUMETRA_FUZZERS fuzz_boxreceiver fuzz_tablestream fuzz_projectfile fuzz_aliases fuzz_settingsrecord
    fuzz_upgradereplies fuzz_csv fuzz_tsv fuzz_fixturefile fuzz_updateinfo)
