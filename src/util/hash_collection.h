// What is known of one data item's checksums: an optional CRC-32 and SHA-1
// plus flags for bad and missing dumps, in three text forms.
#ifndef KIRO_UTIL_HASH_COLLECTION_H
#define KIRO_UTIL_HASH_COLLECTION_H

#include "util/hash_values.h"

#include <memory>
#include <string>
#include <string_view>

namespace util {

class hash_collection
{
public:
	static constexpr char HASH_CRC = 'R';
	static constexpr char HASH_SHA1 = 'S';
	// both names are in use and mean the same set
	static constexpr char const HASH_TYPES_CRC_SHA1[] = "RS";
	static constexpr char const HASH_TYPES_ALL[] = "RS";

	static constexpr char FLAG_NO_DUMP = '!';
	static constexpr char FLAG_BAD_DUMP = '^';

	hash_collection();
	hash_collection(std::string_view string);
	hash_collection(hash_collection const &src);
	~hash_collection();

	hash_collection &operator=(hash_collection const &src);
	bool operator==(hash_collection const &rhs) const;
	bool operator!=(hash_collection const &rhs) const { return !(*this == rhs); }

	bool flag(char flagchar) const { return m_flags.find(flagchar) != std::string::npos; }
	std::string hash_types() const;

	void reset();
	bool add_from_string(char type, std::string_view string);
	bool remove(char type);

	bool crc(std::uint32_t &result) const
	{
		result = m_crc32;
		return m_has_crc32;
	}
	void add_crc(std::uint32_t crc)
	{
		m_crc32 = crc;
		m_has_crc32 = true;
	}
	bool has_sha1() const { return m_has_sha1; }
	sha1_t const &sha1() const { return m_sha1; }

	std::string internal_string() const;
	std::string macro_string() const;
	std::string attribute_string() const;
	bool from_internal_string(std::string_view string);

	// types: null for both, else "R" and/or "S" (upper case)
	void begin(const char *types = nullptr);
	void buffer(const void *data, std::size_t length);
	void end();
	void compute(const void *data, std::size_t length, const char *types = nullptr)
	{
		begin(types);
		buffer(data, length);
		end();
	}

	void copyfrom(hash_collection const &src);

private:
	struct hash_creator;

	std::string m_flags;
	bool m_has_crc32 = false;
	crc32_t m_crc32;
	bool m_has_sha1 = false;
	sha1_t m_sha1;
	std::unique_ptr<hash_creator> m_creator;
};

} // namespace util

#endif
