# The work queues' threads, in a program of their own labelled "threads".
project_thread_tests(host_services_threads_tests host/services/threads host_services)
