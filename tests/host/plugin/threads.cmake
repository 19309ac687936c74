# The watchdog's thread with frame updates from several threads, in a
# program of its own labelled "threads".
project_thread_tests(host_plugin_threads_tests host/plugin/threads host_plugin)
