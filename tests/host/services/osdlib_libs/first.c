/* First of the two test libraries: has only the shared symbol. */
int osdlib_test_common(void) { return 1; }
