// Device type records that tests make at run time for their own systems and
// devices. A record registers itself as every record does; this holder takes
// its records out of the program's registry again when it goes, newest
// first, so that a test leaves the registry as it found it (listings and
// pattern searches walk every registered type).
#ifndef KIRO_TESTS_SUPPORT_SCOPED_DEVICE_TYPES_H
#define KIRO_TESTS_SUPPORT_SCOPED_DEVICE_TYPES_H

#include "emu/machine/device.h"

#include <deque>
#include <utility>

namespace testsupport {

template <class Record = emu::detail::device_type_impl_base>
class scoped_device_types
{
public:
	scoped_device_types() = default;
	scoped_device_types(const scoped_device_types &) = delete;
	scoped_device_types &operator=(const scoped_device_types &) = delete;
	~scoped_device_types() { clear(); }

	// a new record, registered until clear() or the end of the holder
	template <typename... Params>
	Record &add(Params &&... params)
	{
		return m_records.emplace_back(std::forward<Params>(params)...);
	}

	void clear() noexcept
	{
		while (!m_records.empty())
		{
			emu::detail::device_registrar::unregister_device(m_records.back());
			m_records.pop_back();
		}
	}

	bool empty() const noexcept { return m_records.empty(); }

private:
	// a deque: the registry links the records, so they never move
	std::deque<Record> m_records;
};

} // namespace testsupport

#endif // KIRO_TESTS_SUPPORT_SCOPED_DEVICE_TYPES_H
