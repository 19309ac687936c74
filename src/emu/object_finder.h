// Object finders: members of a device that name another object of the
// machine by a tag relative to a base device.
#ifndef KIRO_EMU_OBJECT_FINDER_H
#define KIRO_EMU_OBJECT_FINDER_H

#include "emu/device.h"

#include <functional>
#include <utility>

class validity_checker;

class finder_base
{
public:
	// Tag of finders whose target is named later; recognised by address.
	static constexpr char DUMMY_TAG[17] = "finder_dummy_tag";

	virtual ~finder_base() = default;

	finder_base(const finder_base &) = delete;
	finder_base &operator=(const finder_base &) = delete;

	finder_base *next() const noexcept { return m_next; }

	// True when the finder is satisfied; valid is null outside validity checks.
	virtual bool findit(const validity_checker *valid) = 0;
	// Forgets any target found while configuring.
	virtual void end_configuration() = 0;

	const char *finder_tag() const noexcept { return m_tag; }
	std::pair<device_t &, const char *> finder_target() const noexcept { return { m_base, m_tag }; }
	device_t &base_device() const noexcept { return m_base.get(); }
	bool resolved() const noexcept { return m_resolved; }

	void set_tag(device_t &base, const char *tag) noexcept
	{
		m_base = base;
		m_tag = tag;
	}
	void set_tag(const char *tag);
	void set_tag(const finder_base &finder) noexcept
	{
		m_base = finder.m_base;
		m_tag = finder.m_tag;
	}

protected:
	finder_base(device_t &base, const char *tag) :
		m_next(base.register_auto_finder(*this)),
		m_base(base),
		m_tag(tag),
		m_resolved(false)
	{
	}

	finder_base *const m_next;
	std::reference_wrapper<device_t> m_base;
	const char *m_tag;
	bool m_resolved;
};

#endif // KIRO_EMU_OBJECT_FINDER_H
