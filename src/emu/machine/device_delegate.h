// Device delegates: a named member-function delegate configured by tag and
// bound to the target device when its owner resolves its objects.
#ifndef KIRO_EMU_MACHINE_DEVICE_DELEGATE_H
#define KIRO_EMU_MACHINE_DEVICE_DELEGATE_H

#include "emu/machine/device.h"
#include "emu/machine/object_finder.h"
#include "util/delegate.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace emu::detail {

// The addressing half of a device delegate: a base device and a tag
// relative to it (null for the base itself).
class device_delegate_helper
{
public:
	device_t &base() const noexcept { return m_base.get(); }
	const char *finder_tag() const noexcept { return m_tag; }

	// The base becomes the device being configured.
	void set_tag(const char *tag);
	void set_tag(device_t &object) noexcept
	{
		m_base = object;
		m_tag = nullptr;
	}
	void set_tag(device_t &base, const char *tag) noexcept
	{
		m_base = base;
		m_tag = tag;
	}
	void set_tag(const finder_base &finder) noexcept
	{
		const std::pair<device_t &, const char *> target = finder.finder_target();
		m_base = target.first;
		m_tag = target.second;
	}

protected:
	explicit device_delegate_helper(device_t &owner, const char *tag = nullptr) noexcept : m_base(owner), m_tag(tag) {}
	device_delegate_helper(const device_delegate_helper &) = default;
	device_delegate_helper &operator=(const device_delegate_helper &) = default;

	// The target device as its late-bind base; fatal when the tag names none.
	delegate_late_bind &bound_object() const;

private:
	std::reference_wrapper<device_t> m_base;
	const char *m_tag;
};

} // namespace emu::detail

namespace emu {

template <typename Signature>
class device_delegate;

template <typename ReturnType, typename... Params>
class device_delegate<ReturnType (Params...)> : protected named_delegate<ReturnType (Params...)>, public detail::device_delegate_helper
{
	using basetype = named_delegate<ReturnType (Params...)>;

	template <class FunctionClass>
	static basetype make(ReturnType (FunctionClass::*funcptr)(Params...), const char *name)
	{
		return basetype(funcptr, name, static_cast<FunctionClass *>(nullptr));
	}
	template <class FunctionClass>
	static basetype make(ReturnType (FunctionClass::*funcptr)(Params...) const, const char *name)
	{
		return basetype(funcptr, name, static_cast<FunctionClass *>(nullptr));
	}

public:
	explicit device_delegate(device_t &owner) : basetype(), detail::device_delegate_helper(owner) {}
	device_delegate(const device_delegate &) = default;
	device_delegate &operator=(const device_delegate &) = default;

	template <class FunctionClass>
	device_delegate(device_t &owner, const char *tag, ReturnType (FunctionClass::*funcptr)(Params...), const char *name) :
		basetype(make(funcptr, name)), detail::device_delegate_helper(owner, tag)
	{
	}
	template <class FunctionClass>
	device_delegate(device_t &owner, const char *tag, ReturnType (FunctionClass::*funcptr)(Params...) const, const char *name) :
		basetype(make(funcptr, name)), detail::device_delegate_helper(owner, tag)
	{
	}
	template <class FunctionClass>
	device_delegate(device_t &owner, ReturnType (FunctionClass::*funcptr)(Params...), const char *name) :
		basetype(make(funcptr, name)), detail::device_delegate_helper(owner)
	{
	}
	template <class FunctionClass>
	device_delegate(device_t &owner, ReturnType (FunctionClass::*funcptr)(Params...) const, const char *name) :
		basetype(make(funcptr, name)), detail::device_delegate_helper(owner)
	{
	}

	// A member function of the device being configured.
	template <class FunctionClass>
	void set(ReturnType (FunctionClass::*funcptr)(Params...), const char *name)
	{
		basetype::operator=(make(funcptr, name));
		set_tag(nullptr);
	}
	template <class FunctionClass>
	void set(ReturnType (FunctionClass::*funcptr)(Params...) const, const char *name)
	{
		basetype::operator=(make(funcptr, name));
		set_tag(nullptr);
	}

	// A member function of the device a tag names, relative to the device being configured.
	template <class FunctionClass>
	void set(const char *tag, ReturnType (FunctionClass::*funcptr)(Params...), const char *name)
	{
		basetype::operator=(make(funcptr, name));
		set_tag(tag);
	}

	// A member function of the device a base device and a relative tag name.
	template <class FunctionClass>
	void set(device_t &base, const char *tag, ReturnType (FunctionClass::*funcptr)(Params...), const char *name)
	{
		basetype::operator=(make(funcptr, name));
		set_tag(base, tag);
	}

	// A member function of the device a finder names.
	template <class FunctionClass>
	void set(const finder_base &finder, ReturnType (FunctionClass::*funcptr)(Params...), const char *name)
	{
		basetype::operator=(make(funcptr, name));
		set_tag(finder);
	}

	// A function object; it needs no binding.
	template <typename T>
		requires (!std::is_member_function_pointer_v<std::remove_cvref_t<T>>) &&
			std::is_invocable_r_v<ReturnType, std::remove_cvref_t<T> &, Params...>
	void set(T &&funcobj, const char *name)
	{
		basetype::operator=(basetype(std::forward<T>(funcobj), name));
		set_tag(nullptr);
	}

	// Binds to the target once: an unset delegate stays unset, a bound one stays bound.
	void resolve()
	{
		if (!basetype::isnull() && !basetype::has_object())
			basetype::late_bind(bound_object());
	}

	using basetype::operator();
	using basetype::isnull;
	using basetype::has_object;
	using basetype::name;
	using basetype::is_mfp;
	using basetype::object;

	explicit operator bool() const noexcept { return !basetype::isnull(); }
	const basetype &delegate() const noexcept { return *this; }
};

} // namespace emu

#endif // KIRO_EMU_MACHINE_DEVICE_DELEGATE_H
