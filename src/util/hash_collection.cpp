/*
 * Keeps an optional CRC-32 and SHA-1 with a string of flag characters, and converts the set to and
 * from text. Hashes come from text, from another collection, or from data fed through begin,
 * buffer and end, in that order, with a temporary hash_creator holding the running state. Presence
 * is tracked apart from the values, so a stored value counts only while its m_has_ member is true.
 */
#include "util/hash_collection.h"

#include <cstring>

namespace util {

struct hash_collection::hash_creator
{
	bool doing_crc32 = false;
	crc32_creator crc32_accum;
	bool doing_sha1 = false;
	sha1_creator sha1_accum;
};

hash_collection::hash_collection() = default;

hash_collection::hash_collection(std::string_view string)
{
	from_internal_string(string);
}

hash_collection::hash_collection(hash_collection const &src)
{
	copyfrom(src);
}

// Defined where hash_creator is complete, because the unique_ptr must be able to delete it.
hash_collection::~hash_collection() = default;

hash_collection &hash_collection::operator=(hash_collection const &src)
{
	// copyfrom drops m_creator, so without this test a self-assignment would end the object's own
	// running calculation.
	if (&src != this)
		copyfrom(src);
	return *this;
}

// Compares just the hash types present on both sides and ignores the flags. With no type in common
// the result is false, even for two empty collections. Equality is not transitive: a collection
// with both hashes can equal a CRC-only and a SHA-1-only one, which do not equal each other.
bool hash_collection::operator==(hash_collection const &rhs) const
{
	int matches = 0;
	if (m_has_crc32 && rhs.m_has_crc32)
	{
		if (m_crc32 != rhs.m_crc32)
			return false;
		++matches;
	}
	if (m_has_sha1 && rhs.m_has_sha1)
	{
		if (!(m_sha1 == rhs.m_sha1))
			return false;
		++matches;
	}
	return matches > 0;
}

std::string hash_collection::hash_types() const
{
	std::string result;
	if (m_has_crc32)
		result += HASH_CRC;
	if (m_has_sha1)
		result += HASH_SHA1;
	return result;
}

void hash_collection::reset()
{
	m_flags.clear();
	m_has_crc32 = m_has_sha1 = false;
	m_crc32 = crc32_t();
	m_sha1 = sha1_t();
	m_creator.reset();
}

// A failed parse also clears the presence of an earlier hash of that type.
bool hash_collection::add_from_string(char type, std::string_view string)
{
	if (type == HASH_CRC)
		return m_has_crc32 = m_crc32.from_string(string);
	if (type == HASH_SHA1)
		return m_has_sha1 = m_sha1.from_string(string);
	return false;
}

bool hash_collection::remove(char type)
{
	bool result = false;
	if (type == HASH_CRC)
	{
		result = m_has_crc32;
		m_has_crc32 = false;
	}
	else if (type == HASH_SHA1)
	{
		result = m_has_sha1;
		m_has_sha1 = false;
	}
	return result;
}

std::string hash_collection::internal_string() const
{
	std::string buffer;
	if (m_has_crc32)
		buffer.append(1, HASH_CRC).append(m_crc32.as_string());
	if (m_has_sha1)
		buffer.append(1, HASH_SHA1).append(m_sha1.as_string());
	return buffer.append(m_flags);
}

std::string hash_collection::macro_string() const
{
	std::string buffer;
	if (m_has_crc32)
		buffer.append("CRC(").append(m_crc32.as_string()).append(") ");
	if (m_has_sha1)
		buffer.append("SHA1(").append(m_sha1.as_string()).append(") ");
	if (flag(FLAG_NO_DUMP))
		buffer.append("NO_DUMP ");
	if (flag(FLAG_BAD_DUMP))
		buffer.append("BAD_DUMP ");
	if (!buffer.empty())
		buffer.pop_back();
	return buffer;
}

std::string hash_collection::attribute_string() const
{
	std::string buffer;
	if (m_has_crc32)
		buffer.append("crc=\"").append(m_crc32.as_string()).append("\" ");
	if (m_has_sha1)
		buffer.append("sha1=\"").append(m_sha1.as_string()).append("\" ");
	if (flag(FLAG_NO_DUMP))
		buffer.append("status=\"nodump\"");
	if (flag(FLAG_BAD_DUMP))
		buffer.append("status=\"baddump\"");
	// Hash entries end in a space but a status entry does not, so the last character has to be
	// checked.
	if (!buffer.empty() && buffer.back() == ' ')
		buffer.pop_back();
	return buffer;
}

bool hash_collection::from_internal_string(std::string_view string)
{
	reset();
	bool errors = false;
	int skip_digits = 0;
	// Type letters lie in G to Z, apart from the hex digits A to F. In "R0123abcd!" the R sets
	// skip_digits to 8, the eight digits count it down to 0, and the ! then goes into m_flags.
	for (std::size_t i = 0; i < string.size(); ++i)
	{
		char const c = string[i];
		char const uc = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
		// Passed on uncut, since from_string reads just the leading digits it needs.
		std::string_view const rest = string.substr(i + 1);
		if (uc >= 'G' && uc <= 'Z')
		{
			skip_digits = 0;
			if (uc == HASH_CRC)
			{
				m_has_crc32 = true;
				errors = !m_crc32.from_string(rest);
				skip_digits = 8;
			}
			else if (uc == HASH_SHA1)
			{
				m_has_sha1 = true;
				errors = !m_sha1.from_string(rest);
				skip_digits = 40;
			}
			else
				errors = true;
		}
		else if ((uc >= '0' && uc <= '9') || (uc >= 'A' && uc <= 'F'))
		{
			if (skip_digits)
				--skip_digits;
			else
				errors = true;
		}
		else if (skip_digits)
			errors = true;
		else
			m_flags.push_back(c);
	}
	return !errors;
}

// Discards an unfinished calculation. Stored hashes stay as they are until end replaces those of
// the chosen types.
void hash_collection::begin(const char *types)
{
	m_creator.reset(new hash_creator);
	if (!types)
		m_creator->doing_crc32 = m_creator->doing_sha1 = true;
	else
	{
		m_creator->doing_crc32 = std::strchr(types, HASH_CRC) != nullptr;
		m_creator->doing_sha1 = std::strchr(types, HASH_SHA1) != nullptr;
	}
}

void hash_collection::buffer(const void *data, std::size_t length)
{
	// feeding without begin is a caller error; ignore it rather than crash
	if (!m_creator)
		return;
	if (m_creator->doing_crc32)
		m_creator->crc32_accum.append(data, length);
	if (m_creator->doing_sha1)
		m_creator->sha1_accum.append(data, length);
}

void hash_collection::end()
{
	if (!m_creator)
		return;
	if (m_creator->doing_crc32)
	{
		m_crc32 = m_creator->crc32_accum.finish();
		m_has_crc32 = true;
	}
	if (m_creator->doing_sha1)
	{
		m_sha1 = m_creator->sha1_accum.finish();
		m_has_sha1 = true;
	}
	m_creator.reset();
}

void hash_collection::copyfrom(hash_collection const &src)
{
	m_flags = src.m_flags;
	m_has_crc32 = src.m_has_crc32;
	m_crc32 = src.m_crc32;
	m_has_sha1 = src.m_has_sha1;
	m_sha1 = src.m_sha1;
	// A calculation running in src is not carried over, and one running here is dropped.
	m_creator.reset();
}

} // namespace util
