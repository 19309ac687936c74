# The watchdog's thread, in a program of their own labelled "threads".
project_thread_tests(host_threads_tests host/threads host)
