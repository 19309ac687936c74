// Standard streams whose storage is a vector of characters.
//
// Unlike the string streams, the storage can be reserved ahead, handed out
// without a copy (vec()) and refilled.  While the buffer is writable the
// vector's size always equals its capacity: the put area spans all of it and
// a threshold marks how far the content goes, so writing a character is a
// plain store until the vector is full.
#ifndef KIRO_UTIL_TEXT_VECSTREAM_H
#define KIRO_UTIL_TEXT_VECSTREAM_H

#include <algorithm>
#include <cstddef>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace util {

// Keeps a vector and the stream pointers into it in step. Plain stores move pptr without touching
// m_threshold, so the content ends at whichever of the two is further on; extend_get, trim,
// reserve and overflow settle that before they use the end. reserve and overflow save positions as
// offsets, since the storage may move, and set the pointers again afterwards. vec() is the
// exception to the full-size rule: it cuts the vector to the content, and the next overflow widens
// it again.
template <typename CharT, typename Traits = std::char_traits<CharT>, typename Allocator = std::allocator<CharT> >
class basic_vectorbuf : public std::basic_streambuf<CharT, Traits>
{
	using base = std::basic_streambuf<CharT, Traits>;

public:
	using char_type = typename base::char_type;
	using int_type = typename base::int_type;
	using pos_type = typename base::pos_type;
	using off_type = typename base::off_type;
	using traits_type = Traits;
	using vector_type = std::vector<CharT, Allocator>;
	using size_type = typename vector_type::size_type;

	basic_vectorbuf(std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out)
		: m_mode(mode)
	{
		setup();
	}

	// Without ate or app the put position starts at 0 and writing replaces the given content:
	// "abc" followed by a write of 'X' becomes "Xbc", and with ate it becomes "abcX".
	basic_vectorbuf(vector_type const &content, std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out)
		: m_mode(mode)
		, m_storage(content)
	{
		setup();
	}

	basic_vectorbuf(vector_type &&content, std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out)
		: m_mode(mode)
		, m_storage(std::move(content))
	{
		content.clear();
		setup();
	}

	basic_vectorbuf(basic_vectorbuf const &) = delete;
	basic_vectorbuf &operator=(basic_vectorbuf const &) = delete;

	// The content: exactly the characters written (or given).
	vector_type const &vec() const
	{
		// Trimming changes the storage, hence the cast. The reference is to the live vector: a
		// later write that overflows pads it to its capacity again, so its size is the content
		// length only until then.
		const_cast<basic_vectorbuf *>(this)->trim();
		return m_storage;
	}

	void vec(vector_type const &content)
	{
		// The assignment can move or resize the storage, which leaves the stream pointers and the
		// threshold stale until setup sets them.
		m_storage = content;
		setup();
	}

	void vec(vector_type &&content)
	{
		m_storage = std::move(content);
		content.clear();
		setup();
	}

	// Empties the content; the allocation is kept for reuse.
	void clear()
	{
		m_storage.clear();
		setup();
	}

	void reserve(size_type size)
	{
		if (!(m_mode & std::ios_base::out) || (m_storage.capacity() >= size))
			return;

		size_type const putoffs = this->pptr() - this->pbase();
		size_type const getoffs = this->gptr() - this->eback();
		size_type const content = std::max(threshold_offset(), putoffs);

		// Only the content is copied, not the padding: reserve(100) with 10 characters in a vector
		// of 16 copies 10. The new vector is filled before the swap, so a failed allocation leaves
		// the buffer as it was.
		vector_type bigger;
		bigger.reserve(size);
		bigger.assign(m_storage.data(), m_storage.data() + content);
		m_storage.swap(bigger);
		setup();
		set_put(putoffs);
		m_threshold = m_storage.data() + content;
		if (m_mode & std::ios_base::in)
			this->setg(m_storage.data(), m_storage.data() + getoffs, m_threshold);
	}

	void swap(basic_vectorbuf &that)
	{
		// Swapping vectors exchanges their allocations without moving elements, so the pointers
		// exchanged by the base still point into the right storage.
		base::swap(that);
		std::swap(m_mode, that.m_mode);
		m_storage.swap(that.m_storage);
		std::swap(m_threshold, that.m_threshold);
	}

protected:
	pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override
	{
		bool const in = bool(which & std::ios_base::in);
		bool const out = bool(which & std::ios_base::out);
		// The get and put positions are independent, so a move of both relative to the current one
		// has no single origin and fails.
		if ((!in && !out) ||
				(in && out && (dir == std::ios_base::cur)) ||
				(in && !(m_mode & std::ios_base::in)) ||
				(out && !(m_mode & std::ios_base::out)))
			return pos_type(off_type(-1));

		// Must come before the put pointer moves: it raises the threshold to pptr, and without it
		// characters written since the last update would drop out of the content after a seek
		// backwards.
		extend_get();
		off_type const end = (m_mode & std::ios_base::out) ? off_type(threshold_offset()) : off_type(m_storage.size());
		off_type origin;
		switch (dir)
		{
		case std::ios_base::beg:
			origin = 0;
			break;
		case std::ios_base::end:
			origin = end;
			break;
		case std::ios_base::cur:
			origin = in ? off_type(this->gptr() - this->eback()) : off_type(this->pptr() - this->pbase());
			break;
		default:
			return pos_type(off_type(-1));
		}

		off_type pos;
		if (__builtin_add_overflow(origin, off, &pos) || (pos < 0))
			return pos_type(off_type(-1));
		// In append mode the put position stays at the end. tellp() still works, since it asks for
		// offset 0 from a position already there.
		if ((m_mode & std::ios_base::app) && out && (pos != end))
			return pos_type(off_type(-1));

		if (out)
		{
			// The limit is the storage, not the content. Outside append mode, with 3 characters in
			// a vector of 8, position 5 is accepted and the threshold moves to 5, so the gap
			// becomes content; position 9 fails.
			if (pos > off_type(this->epptr() - this->pbase()))
				return pos_type(off_type(-1));
			set_put(size_type(pos));
			if (this->pptr() > m_threshold)
				m_threshold = this->pptr();
			if (m_mode & std::ios_base::in)
			{
				if (in)
					this->setg(this->eback(), this->eback() + pos, m_threshold);
				else if (this->egptr() < m_threshold)
					this->setg(this->eback(), this->gptr(), m_threshold);
			}
		}
		else
		{
			if (pos > end)
				return pos_type(off_type(-1));
			this->setg(this->eback(), this->eback() + pos, this->egptr());
		}
		return pos_type(pos);
	}

	pos_type seekpos(pos_type pos, std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override
	{
		return seekoff(off_type(pos), std::ios_base::beg, which);
	}

	int_type underflow() override
	{
		if (!this->gptr())
			return traits_type::eof();
		// Characters written since the last update lie beyond egptr until this takes them in,
		// which is how a stream reads back its own output.
		extend_get();
		return (this->gptr() < this->egptr()) ? traits_type::to_int_type(*this->gptr()) : traits_type::eof();
	}

	// Putting back the character already there only steps back, which a read-only buffer allows
	// too; a different one is stored over it and needs output mode.
	int_type pbackfail(int_type ch = traits_type::eof()) override
	{
		if (this->eback() == this->gptr())
			return traits_type::eof();
		if (traits_type::eq_int_type(ch, traits_type::eof()))
		{
			this->gbump(-1);
			return traits_type::not_eof(ch);
		}
		if (traits_type::eq(traits_type::to_char_type(ch), this->gptr()[-1]))
		{
			this->gbump(-1);
			return ch;
		}
		if (m_mode & std::ios_base::out)
		{
			this->gbump(-1);
			*this->gptr() = traits_type::to_char_type(ch);
			return ch;
		}
		return traits_type::eof();
	}

	int_type overflow(int_type ch = traits_type::eof()) override
	{
		if (!(m_mode & std::ios_base::out))
			return traits_type::eof();
		if (traits_type::eq_int_type(ch, traits_type::eof()))
			return traits_type::not_eof(ch);
		if (this->pptr() < this->epptr())
		{
			*this->pptr() = traits_type::to_char_type(ch);
			this->pbump(1);
			return ch;
		}

		// Offsets are taken before push_back, which may reallocate and invalidate the pointers.
		// With a full vector of 8, putoffs becomes 9; if push_back grows the capacity to 16,
		// resize makes all of it writable and the next 7 characters are plain stores.
		size_type const putoffs = size_type(this->pptr() - this->pbase()) + 1;
		size_type const threshoffs = std::max(threshold_offset(), putoffs);
		size_type const getoffs = this->gptr() - this->eback();

		// the put area ends at the end of the storage, so this stores at pptr
		m_storage.push_back(traits_type::to_char_type(ch));
		m_storage.resize(m_storage.capacity());
		this->setp(m_storage.data(), m_storage.data() + m_storage.size());
		set_put(putoffs);
		m_threshold = m_storage.data() + threshoffs;
		if (m_mode & std::ios_base::in)
			this->setg(m_storage.data(), m_storage.data() + getoffs, m_threshold);
		return ch;
	}

private:
	size_type threshold_offset() const noexcept
	{
		return m_threshold ? size_type(m_threshold - m_storage.data()) : 0;
	}

	// Moves the put position to an offset; pbump takes only an int.
	void set_put(size_type offset)
	{
		// setp puts pptr back at pbase, so the offset counts from the start; 0x50000000 then takes
		// two steps, 0x40000000 and 0x10000000.
		this->setp(this->pbase(), this->epptr());
		while (offset)
		{
			int const step = int(std::min<size_type>(offset, 0x40000000));
			this->pbump(step);
			offset -= step;
		}
	}

	void setup()
	{
		if (m_mode & std::ios_base::out)
		{
			size_type const length = m_storage.size();
			// Resizing to the capacity does not reallocate; it turns the spare room into elements
			// that can be stored to directly. length keeps where the content ended: 3 characters
			// with capacity 8 give a put area of 8 and a threshold at 3.
			m_storage.resize(m_storage.capacity());
			if (m_storage.empty())
			{
				m_threshold = nullptr;
				this->setg(nullptr, nullptr, nullptr);
				this->setp(nullptr, nullptr);
			}
			else
			{
				CharT *const data = m_storage.data();
				m_threshold = data + length;
				this->setp(data, data + m_storage.size());
				if (m_mode & std::ios_base::in)
					this->setg(data, data, m_threshold);
				if (m_mode & (std::ios_base::app | std::ios_base::ate))
					set_put(length);
			}
		}
		else
		{
			m_threshold = nullptr;
			if (m_storage.empty())
				this->setg(nullptr, nullptr, nullptr);
			else if (m_mode & std::ios_base::in)
				this->setg(m_storage.data(), m_storage.data(), m_storage.data() + m_storage.size());
		}
	}

	void extend_get()
	{
		if (m_mode & std::ios_base::out)
		{
			if (this->pptr() > m_threshold)
				m_threshold = this->pptr();
			if ((m_mode & std::ios_base::in) && (this->egptr() < m_threshold))
				this->setg(this->eback(), this->gptr(), m_threshold);
		}
	}

	// Cuts the storage to the content; writing goes on at the put position
	// and appends through overflow once it reaches the end.
	void trim()
	{
		if (!(m_mode & std::ios_base::out))
			return;
		if (this->pptr() > m_threshold)
			m_threshold = this->pptr();
		size_type const length = threshold_offset();
		if (m_storage.size() > length)
		{
			size_type const putoffs = this->pptr() - this->pbase();
			size_type const getoffs = this->gptr() - this->eback();
			// Shrinking leaves the data in place, but epptr has to come down with the size:
			// overflow appends with push_back and relies on the put area ending where the vector
			// ends.
			m_storage.resize(length);
			CharT *const data = m_storage.data();
			this->setp(data, data + length);
			set_put(putoffs);
			m_threshold = data + length;
			if (m_mode & std::ios_base::in)
				this->setg(data, data + getoffs, m_threshold);
		}
	}

	std::ios_base::openmode m_mode;
	vector_type m_storage;
	// End of the content within m_storage, which may lag behind pptr; null for a read-only buffer
	// or one without storage.
	CharT *m_threshold = nullptr;
};

template <typename CharT, typename Traits = std::char_traits<CharT>, typename Allocator = std::allocator<CharT> >
class basic_ivectorstream : public std::basic_istream<CharT, Traits>
{
public:
	using vector_type = typename basic_vectorbuf<CharT, Traits, Allocator>::vector_type;
	using size_type = typename vector_type::size_type;

	// The base is constructed before m_rdbuf and is given just its address. Input mode is added
	// whatever the caller passes.
	basic_ivectorstream(std::ios_base::openmode mode = std::ios_base::in)
		: std::basic_istream<CharT, Traits>(&m_rdbuf), m_rdbuf(mode | std::ios_base::in) { }
	basic_ivectorstream(vector_type const &content, std::ios_base::openmode mode = std::ios_base::in)
		: std::basic_istream<CharT, Traits>(&m_rdbuf), m_rdbuf(content, mode | std::ios_base::in) { }
	basic_ivectorstream(vector_type &&content, std::ios_base::openmode mode = std::ios_base::in)
		: std::basic_istream<CharT, Traits>(&m_rdbuf), m_rdbuf(std::move(content), mode | std::ios_base::in) { }

	basic_vectorbuf<CharT, Traits, Allocator> *rdbuf() const { return const_cast<basic_vectorbuf<CharT, Traits, Allocator> *>(&m_rdbuf); }

	vector_type const &vec() const { return rdbuf()->vec(); }
	// Refilling does not touch the stream state: after reading to the end, call clear() before
	// reading the new content.
	void vec(vector_type const &content) { m_rdbuf.vec(content); }
	void vec(vector_type &&content) { m_rdbuf.vec(std::move(content)); }

	void swap(basic_ivectorstream &that)
	{
		// The base swap exchanges stream state but not the buffer pointers, so each stream keeps
		// its own m_rdbuf and the contents are exchanged separately.
		std::basic_istream<CharT, Traits>::swap(that);
		m_rdbuf.swap(that.m_rdbuf);
	}

private:
	basic_vectorbuf<CharT, Traits, Allocator> m_rdbuf;
};

template <typename CharT, typename Traits = std::char_traits<CharT>, typename Allocator = std::allocator<CharT> >
class basic_ovectorstream : public std::basic_ostream<CharT, Traits>
{
public:
	using vector_type = typename basic_vectorbuf<CharT, Traits, Allocator>::vector_type;
	using size_type = typename vector_type::size_type;

	basic_ovectorstream(std::ios_base::openmode mode = std::ios_base::out)
		: std::basic_ostream<CharT, Traits>(&m_rdbuf), m_rdbuf(mode | std::ios_base::out) { }
	basic_ovectorstream(vector_type const &content, std::ios_base::openmode mode = std::ios_base::out)
		: std::basic_ostream<CharT, Traits>(&m_rdbuf), m_rdbuf(content, mode | std::ios_base::out) { }
	basic_ovectorstream(vector_type &&content, std::ios_base::openmode mode = std::ios_base::out)
		: std::basic_ostream<CharT, Traits>(&m_rdbuf), m_rdbuf(std::move(content), mode | std::ios_base::out) { }

	basic_vectorbuf<CharT, Traits, Allocator> *rdbuf() const { return const_cast<basic_vectorbuf<CharT, Traits, Allocator> *>(&m_rdbuf); }

	// Each call trims the vector, so the next write at the end of the content goes through
	// overflow instead of being a plain store.
	vector_type const &vec() const { return rdbuf()->vec(); }
	void vec(vector_type const &content) { m_rdbuf.vec(content); }
	void vec(vector_type &&content) { m_rdbuf.vec(std::move(content)); }
	void reserve(size_type size) { m_rdbuf.reserve(size); }

	void swap(basic_ovectorstream &that)
	{
		std::basic_ostream<CharT, Traits>::swap(that);
		m_rdbuf.swap(that.m_rdbuf);
	}

private:
	basic_vectorbuf<CharT, Traits, Allocator> m_rdbuf;
};

template <typename CharT, typename Traits = std::char_traits<CharT>, typename Allocator = std::allocator<CharT> >
class basic_vectorstream : public std::basic_iostream<CharT, Traits>
{
public:
	using vector_type = typename basic_vectorbuf<CharT, Traits, Allocator>::vector_type;
	using size_type = typename vector_type::size_type;

	// The mode is passed on as given, with neither direction added: with out alone, reads find a
	// null get area and end at once.
	basic_vectorstream(std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out)
		: std::basic_iostream<CharT, Traits>(&m_rdbuf), m_rdbuf(mode) { }
	basic_vectorstream(vector_type const &content, std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out)
		: std::basic_iostream<CharT, Traits>(&m_rdbuf), m_rdbuf(content, mode) { }
	basic_vectorstream(vector_type &&content, std::ios_base::openmode mode = std::ios_base::in | std::ios_base::out)
		: std::basic_iostream<CharT, Traits>(&m_rdbuf), m_rdbuf(std::move(content), mode) { }

	basic_vectorbuf<CharT, Traits, Allocator> *rdbuf() const { return const_cast<basic_vectorbuf<CharT, Traits, Allocator> *>(&m_rdbuf); }

	vector_type const &vec() const { return rdbuf()->vec(); }
	void vec(vector_type const &content) { m_rdbuf.vec(content); }
	void vec(vector_type &&content) { m_rdbuf.vec(std::move(content)); }
	void reserve(size_type size) { m_rdbuf.reserve(size); }

	void swap(basic_vectorstream &that)
	{
		std::basic_iostream<CharT, Traits>::swap(that);
		m_rdbuf.swap(that.m_rdbuf);
	}

private:
	basic_vectorbuf<CharT, Traits, Allocator> m_rdbuf;
};

using ivectorstream = basic_ivectorstream<char>;
using ovectorstream = basic_ovectorstream<char>;
using vectorstream = basic_vectorstream<char>;
using wivectorstream = basic_ivectorstream<wchar_t>;
using wovectorstream = basic_ovectorstream<wchar_t>;
using wvectorstream = basic_vectorstream<wchar_t>;

// Users of the default traits and allocator link to the definitions in vecstream.cpp; other
// combinations are instantiated where they are used.
extern template class basic_vectorbuf<char>;
extern template class basic_vectorbuf<wchar_t>;
extern template class basic_ivectorstream<char>;
extern template class basic_ivectorstream<wchar_t>;
extern template class basic_ovectorstream<char>;
extern template class basic_ovectorstream<wchar_t>;
extern template class basic_vectorstream<char>;
extern template class basic_vectorstream<wchar_t>;

} // namespace util

#endif // KIRO_UTIL_TEXT_VECSTREAM_H
