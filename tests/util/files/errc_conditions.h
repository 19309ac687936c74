// Host error codes as conditions, to compare the streams' results with.
#ifndef KIRO_TESTS_UTIL_FILES_ERRC_CONDITIONS_H
#define KIRO_TESTS_UTIL_FILES_ERRC_CONDITIONS_H

#include <system_error>

std::error_condition const EBADF_ = std::errc::bad_file_descriptor;
std::error_condition const EIO_ = std::errc::io_error;
std::error_condition const EINVAL_ = std::errc::invalid_argument;

#endif
