// The media auditor: whether the ROM and disk images a system, one device or
// one software item needs are present and right, as one summary and one
// record per image.
#ifndef KIRO_FRONTEND_AUDIT_H
#define KIRO_FRONTEND_AUDIT_H

#include "emu/machine/device.h"
#include "util/hash_collection.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class driver_enumerator;
class rom_entry;
class software_info;
class software_list_device;

class media_auditor
{
public:
	enum summary { CORRECT = 0, NONE_NEEDED, BEST_AVAILABLE, INCORRECT, NOTFOUND };

	enum class media_type { ROM = 0, DISK };

	class audit_record
	{
	public:
		enum class audit_status { GOOD = 0, FOUND_INVALID, NOT_FOUND, UNVERIFIED = 100 };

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

		// name, expected length and hashes from the definition, which must
		// stand in its table (the length counts the rows that follow)
		audit_record(const rom_entry &media, media_type type);

		media_type type() const noexcept { return m_type; }
		audit_status status() const noexcept { return m_status; }
		audit_substatus substatus() const noexcept { return m_substatus; }
		const std::string &name() const noexcept { return m_name; }
		std::uint64_t expected_length() const noexcept { return m_explength; }
		std::uint64_t actual_length() const noexcept { return m_length; }
		const util::hash_collection &expected_hashes() const noexcept { return m_exphashes; }
		const util::hash_collection &actual_hashes() const noexcept { return m_hashes; }
		const emu::detail::device_type_impl_base *shared_device() const noexcept { return m_shared_device; }

		void set_status(audit_status status, audit_substatus substatus) noexcept { m_status = status; m_substatus = substatus; }
		void set_actual(const util::hash_collection &hashes, std::uint64_t length = 0) { m_hashes = hashes; m_length = length; }
		void set_shared_device(const emu::detail::device_type_impl_base *shared) noexcept { m_shared_device = shared; }

	private:
		media_type m_type;
		audit_status m_status = audit_status::UNVERIFIED;
		audit_substatus m_substatus = audit_substatus::UNVERIFIED;
		std::string m_name;
		std::uint64_t m_explength;
		std::uint64_t m_length = 0;
		util::hash_collection m_exphashes;
		util::hash_collection m_hashes;
		const emu::detail::device_type_impl_base *m_shared_device = nullptr;
	};

	explicit media_auditor(const driver_enumerator &enumerator);

	// validation: the hash types to compute, "R" CRC-32, "S" SHA-1
	summary audit_media(const char *validation);
	summary audit_device(device_t &device, const char *validation);
	summary audit_software(software_list_device &list, const software_info &item, const char *validation);

	// a line for every record that is not good, each led by name when given
	summary summarize(const char *name, std::ostream *output) const;
	const std::vector<audit_record> &records() const noexcept { return m_records; }

	// first match wins: wrong length, no good dump known, matching, bad
	// checksum; then, not found, no good dump known, optional, missing
	static void compute_status(audit_record &record, const rom_entry &rom, bool found);
	static summary summarize_records(const std::vector<audit_record> &records);

private:
	audit_record &audit_one_rom(const std::vector<std::string> &searchpath, const rom_entry &rom);
	audit_record &audit_one_disk(const rom_entry &rom, const device_t &device);
	audit_record &audit_one_disk(const rom_entry &rom, software_list_device &list, const software_info &item);
	// the images of the tables' regions (each table from its first region)
	summary audit_definitions(const std::vector<const rom_entry *> &regions,
			const std::function<audit_record &(const rom_entry &)> &disk, const std::function<std::vector<std::string> ()> &searchpath);

	const driver_enumerator &m_enumerator;
	std::string m_validation = "RS";
	std::vector<audit_record> m_records;
};

#endif // KIRO_FRONTEND_AUDIT_H
