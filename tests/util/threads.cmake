# The task runner's threads, in a program of their own labelled "threads".
project_thread_tests(util_threads_tests util/threads util)
