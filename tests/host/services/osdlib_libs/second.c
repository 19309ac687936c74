/* Second test library: the only one with osdlib_test_second_only. */
int osdlib_test_common(void) { return 2; }
int osdlib_test_second_only(void) { return 42; }
