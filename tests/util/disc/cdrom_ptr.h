// An open CD image owned by the test, closed when it goes.
#ifndef KIRO_TESTS_UTIL_DISC_CDROM_PTR_H
#define KIRO_TESTS_UTIL_DISC_CDROM_PTR_H

#include "util/disc/cdrom.h"

#include <memory>

struct cd_closer { void operator()(cdrom_file *f) const { cdrom_close(f); } };
using cd_ptr = std::unique_ptr<cdrom_file, cd_closer>;

#endif
