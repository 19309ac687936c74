// The media auditor: whether the ROM and disk images a system needs are
// present and right, as one summary and one record per image.
//
// Only what the selection menus call is here so far; until the audits
// themselves are written, every audit finds nothing that needs checking.
#ifndef KIRO_FRONTEND_AUDIT_H
#define KIRO_FRONTEND_AUDIT_H

#include "emu/machine/device.h"

#include <ostream>
#include <string>
#include <vector>

class driver_enumerator;
class software_info;
class software_list_device;

class media_auditor
{
public:
	enum summary { CORRECT = 0, NONE_NEEDED, BEST_AVAILABLE, INCORRECT, NOTFOUND };

	class audit_record
	{
	public:
		enum class audit_substatus
		{
			GOOD = 0,
			GOOD_NEEDS_REDUMP,
			FOUND_NODUMP,
			FOUND_BAD_CHECKSUM,
			FOUND_WRONG_LENGTH,
			NOT_FOUND,
			NOT_FOUND_NODUMP,
			NOT_FOUND_OPTIONAL,
			UNVERIFIED = 100
		};

		const std::string &name() const noexcept { return m_name; }
		audit_substatus substatus() const noexcept { return m_substatus; }
		const emu::detail::device_type_impl_base *shared_device() const noexcept { return m_shared_device; }

	private:
		std::string m_name;
		audit_substatus m_substatus = audit_substatus::UNVERIFIED;
		const emu::detail::device_type_impl_base *m_shared_device = nullptr;
	};

	explicit media_auditor(const driver_enumerator &enumerator) : m_enumerator(enumerator) { }

	summary audit_media(const char *validation) { (void)validation; m_records.clear(); return NONE_NEEDED; }
	summary audit_software(software_list_device &swlist, const software_info &swinfo, const char *validation)
	{
		(void)swlist; (void)swinfo; (void)validation;
		m_records.clear();
		return CORRECT;
	}
	summary summarize(const char *name, std::ostream *output) const { (void)name; (void)output; return NONE_NEEDED; }
	const std::vector<audit_record> &records() const noexcept { return m_records; }

private:
	const driver_enumerator &m_enumerator;
	std::vector<audit_record> m_records;
};

#endif // KIRO_FRONTEND_AUDIT_H
