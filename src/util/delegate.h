// Delegates: a typed callable holding an object and a member function (or a
// function object of its own), resolved once into a plain function and an
// adjusted object pointer so that every call is a single indirect call.
#ifndef KIRO_UTIL_DELEGATE_H
#define KIRO_UTIL_DELEGATE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

// Base of every object a delegate can be bound to after it was configured.
class delegate_late_bind
{
public:
	virtual ~delegate_late_bind() = default;
};

// Raised when a delegate is bound late to an object of the wrong class.
class binding_type_exception : public std::bad_cast
{
public:
	binding_type_exception(const std::type_info &target_type, const std::type_info &actual_type);
	~binding_type_exception() override;

	const char *what() const noexcept override;
	const std::type_info &target_type() const noexcept { return *m_target_type; }
	const std::type_info &actual_type() const noexcept { return *m_actual_type; }

private:
	std::string m_what;
	const std::type_info *m_target_type;
	const std::type_info *m_actual_type;
};

namespace util::detail {

// Opaque class a bound delegate keeps its object as.
class delegate_generic_class;
using delegate_generic_function = void (*)();

// A member-function pointer as the Itanium C++ ABI lays it out: two words.
// On x86-64 and most targets the first word is the function address, or
// 1 + the byte offset of the virtual-table slot for a virtual function, and
// the second word is the plain this adjustment. ARM keeps the virtual flag in
// bit 0 of the adjustment word instead (function word is then the slot
// offset) and stores the adjustment shifted left by one.
class delegate_mfp_itanium
{
public:
	delegate_mfp_itanium() noexcept = default;

	template <typename MemberFunctionType>
	delegate_mfp_itanium(MemberFunctionType mfp) noexcept
	{
		static_assert(std::is_member_function_pointer_v<MemberFunctionType>);
		static_assert(sizeof(mfp) == sizeof(*this), "unexpected member-function pointer size");
		std::memcpy(static_cast<void *>(this), &mfp, sizeof(mfp));
	}

	bool operator==(const delegate_mfp_itanium &rhs) const noexcept
	{
		return (isnull() && rhs.isnull()) || ((m_function == rhs.m_function) && (m_this_delta == rhs.m_this_delta));
	}

	bool isnull() const noexcept;

	// Adjusts the object in place and returns the function to call with it.
	delegate_generic_function convert_to_generic(delegate_generic_class *&object) const noexcept;

	std::uintptr_t function_word() const noexcept { return m_function; }
	std::ptrdiff_t adjustment_word() const noexcept { return m_this_delta; }

	// Builds one from raw words (tests and the validity checks use this).
	static delegate_mfp_itanium from_words(std::uintptr_t function, std::ptrdiff_t delta) noexcept
	{
		delegate_mfp_itanium result;
		result.m_function = function;
		result.m_this_delta = delta;
		return result;
	}

private:
	std::uintptr_t m_function = 0;
	std::ptrdiff_t m_this_delta = 0;
};

// The other compiler family's layout. Never created by this build; kept so
// the templates have both forms.
class delegate_mfp_msvc
{
public:
	delegate_mfp_msvc() noexcept = default;

	bool isnull() const noexcept { return !m_function; }
	delegate_generic_function adjust_this_pointer(delegate_generic_class *&object) const noexcept;

	std::uintptr_t m_function = 0;   // function address
	int m_this_delta = 0;            // this adjustment in bytes
	int m_vptr_offs = 0;             // offset of the virtual-base table pointer
	int m_vt_index = 0;              // index into the virtual-base table, in bytes
	unsigned m_size = 0;             // size of the pointer as that compiler lays it out
};

// Late binder: turns the late-bind base into the object of class T, or throws.
template <class LateBindBase>
class delegate_late_bind_helper
{
public:
	delegate_late_bind_helper() noexcept = default;

	template <class FunctionClass>
	explicit delegate_late_bind_helper(FunctionClass *) noexcept :
		m_latebinder(&delegate_late_bind_helper::late_bind_helper<FunctionClass>)
	{
	}

	delegate_generic_class *operator()(LateBindBase &object) const { return m_latebinder(object); }
	explicit operator bool() const noexcept { return m_latebinder != nullptr; }

private:
	using late_bind_func = delegate_generic_class *(*)(LateBindBase &object);

	template <class FunctionClass>
	static delegate_generic_class *late_bind_helper(LateBindBase &object)
	{
		if constexpr (std::is_polymorphic_v<LateBindBase>)
		{
			FunctionClass *const result = dynamic_cast<FunctionClass *>(&object);
			if (result)
				return reinterpret_cast<delegate_generic_class *>(result);
			throw binding_type_exception(typeid(FunctionClass), typeid(object));
		}
		else
		{
			return reinterpret_cast<delegate_generic_class *>(static_cast<FunctionClass *>(&object));
		}
	}

	late_bind_func m_latebinder = nullptr;
};

// Type-erased owned copy of a function object held inside a delegate.
class delegate_functoid_base
{
public:
	virtual ~delegate_functoid_base() = default;
	virtual std::unique_ptr<delegate_functoid_base> clone() const = 0;
	virtual void *object() noexcept = 0;
};

template <typename Functoid>
class delegate_functoid final : public delegate_functoid_base
{
public:
	explicit delegate_functoid(Functoid &&f) : m_f(std::move(f)) {}
	explicit delegate_functoid(const Functoid &f) : m_f(f) {}
	std::unique_ptr<delegate_functoid_base> clone() const override { return std::make_unique<delegate_functoid>(m_f); }
	void *object() noexcept override { return static_cast<void *>(std::addressof(m_f)); }

private:
	Functoid m_f;
};

// The non-typed state every delegate shares.
template <class LateBindBase>
class delegate_state
{
public:
	using late_bind_helper = delegate_late_bind_helper<LateBindBase>;
	using functoid_setter = void (*)(delegate_state &);

	delegate_state() noexcept = default;
	delegate_state(const delegate_state &src) { copy_from(src); }
	delegate_state(delegate_state &&src) noexcept { move_from(std::move(src)); }
	delegate_state &operator=(const delegate_state &src)
	{
		if (this != &src)
		{
			delegate_state tmp(src);
			*this = std::move(tmp);
		}
		return *this;
	}
	delegate_state &operator=(delegate_state &&src) noexcept
	{
		if (this != &src)
			move_from(std::move(src));
		return *this;
	}

	bool operator==(const delegate_state &rhs) const noexcept
	{
		return (m_function == rhs.m_function) && (m_object == rhs.m_object) && (m_raw_mfp == rhs.m_raw_mfp);
	}

	bool isnull() const noexcept { return !m_function && !m_object && m_raw_mfp.isnull() && !m_functoid; }
	bool has_object() const noexcept { return m_object != nullptr; }

	// Binds to a new object: the late binder yields the object of the
	// function's class, then the member-function pointer is resolved.
	void late_bind(LateBindBase &object)
	{
		if (m_latebinder)
		{
			m_object = m_latebinder(object);
			bind(m_object);
		}
	}

	// Resolves the kept member-function pointer against an object.
	void bind(delegate_generic_class *object) noexcept
	{
		m_object = object;
		if (m_object && !m_raw_mfp.isnull())
			m_function = m_raw_mfp.convert_to_generic(m_object);
	}

	delegate_generic_function m_function = nullptr;   // resolved function
	delegate_generic_class *m_object = nullptr;       // adjusted object
	late_bind_helper m_latebinder;                    // object from a late-bind base
	delegate_mfp_itanium m_raw_mfp;                   // unresolved member-function pointer
	std::unique_ptr<delegate_functoid_base> m_functoid;
	functoid_setter m_set_functoid = nullptr;

private:
	void copy_from(const delegate_state &src)
	{
		m_function = src.m_function;
		m_object = src.m_object;
		m_latebinder = src.m_latebinder;
		m_raw_mfp = src.m_raw_mfp;
		m_set_functoid = src.m_set_functoid;
		m_functoid.reset();
		if (src.m_functoid)
		{
			// the copy owns its own function object and must call it
			m_functoid = src.m_functoid->clone();
			m_set_functoid(*this);
		}
	}

	void move_from(delegate_state &&src) noexcept
	{
		// the held function object moves with its storage, so pointers stay valid
		m_function = src.m_function;
		m_object = src.m_object;
		m_latebinder = src.m_latebinder;
		m_raw_mfp = src.m_raw_mfp;
		m_set_functoid = src.m_set_functoid;
		m_functoid = std::move(src.m_functoid);
		src.m_function = nullptr;
		src.m_object = nullptr;
		src.m_latebinder = late_bind_helper();
		src.m_raw_mfp = delegate_mfp_itanium();
		src.m_set_functoid = nullptr;
	}
};

// Hook stored in a delegate bound to a function object: after the object's
// storage was filled by a copy, points the delegate at that storage and at
// the object's call operator.
template <class LateBindBase, typename FunctionClass, typename ReturnType, typename... Params>
void make_functoid_setter(delegate_state<LateBindBase> &state)
{
	auto *const target = static_cast<FunctionClass *>(state.m_functoid->object());
	state.m_latebinder = delegate_late_bind_helper<LateBindBase>();
	if constexpr (requires { static_cast<ReturnType (FunctionClass::*)(Params...)>(&FunctionClass::operator()); })
	{
		state.m_raw_mfp = delegate_mfp_itanium(static_cast<ReturnType (FunctionClass::*)(Params...)>(&FunctionClass::operator()));
		state.bind(reinterpret_cast<delegate_generic_class *>(target));
	}
	else if constexpr (requires { static_cast<ReturnType (FunctionClass::*)(Params...) const>(&FunctionClass::operator()); })
	{
		state.m_raw_mfp = delegate_mfp_itanium(static_cast<ReturnType (FunctionClass::*)(Params...) const>(&FunctionClass::operator()));
		state.bind(reinterpret_cast<delegate_generic_class *>(target));
	}
	else
	{
		// plain function pointers and overloaded or generic call operators
		struct thunk
		{
			static ReturnType call(delegate_generic_class *object, Params... args)
			{
				// a delegate returning nothing drops the function object's result
				if constexpr (std::is_void_v<ReturnType>)
					(void)(*reinterpret_cast<FunctionClass *>(object))(std::forward<Params>(args)...);
				else
					return (*reinterpret_cast<FunctionClass *>(object))(std::forward<Params>(args)...);
			}
		};
		state.m_raw_mfp = delegate_mfp_itanium();
		state.m_object = reinterpret_cast<delegate_generic_class *>(target);
		state.m_function = reinterpret_cast<delegate_generic_function>(&thunk::call);
	}
}

} // namespace util::detail

template <typename Signature, class LateBindBase = delegate_late_bind>
class delegate;

template <class LateBindBase, typename ReturnType, typename... Params>
class delegate<ReturnType (Params...), LateBindBase> : protected util::detail::delegate_state<LateBindBase>
{
	using state = util::detail::delegate_state<LateBindBase>;
	using generic_static_func = ReturnType (*)(util::detail::delegate_generic_class *, Params...);

	template <class FunctionClass>
	static constexpr bool is_late_bindable = std::is_base_of_v<LateBindBase, FunctionClass> || std::is_polymorphic_v<FunctionClass>;

public:
	delegate() noexcept = default;
	delegate(const delegate &) = default;
	delegate(delegate &&) noexcept = default;
	delegate &operator=(const delegate &) = default;
	delegate &operator=(delegate &&) noexcept = default;

	// Copy, then bind the copy late to another object.
	delegate(const delegate &src, LateBindBase &object) : state(src) { this->late_bind(object); }

	// Member function of a class and the object to call it on (which may be
	// null: the delegate is then bound later).
	template <class FunctionClass>
	delegate(ReturnType (FunctionClass::*funcptr)(Params...), std::type_identity_t<FunctionClass> *object)
	{
		set_member(funcptr, object);
	}

	template <class FunctionClass>
	delegate(ReturnType (FunctionClass::*funcptr)(Params...) const, std::type_identity_t<FunctionClass> *object)
	{
		set_member(funcptr, const_cast<FunctionClass *>(object));
	}

	template <class FunctionClass>
	delegate(ReturnType (FunctionClass::*funcptr)(Params...) const, const std::type_identity_t<FunctionClass> *object)
	{
		set_member(funcptr, const_cast<FunctionClass *>(object));
	}

	// A function object (lambda, plain function pointer), held inside.
	template <typename T>
		requires (!std::is_base_of_v<delegate, std::remove_cvref_t<T>>) &&
			std::is_invocable_r_v<ReturnType, std::remove_cvref_t<T> &, Params...>
	delegate(T &&funcobj)
	{
		using functoid = std::remove_cvref_t<T>;
		this->m_functoid = std::make_unique<util::detail::delegate_functoid<functoid>>(std::forward<T>(funcobj));
		this->m_set_functoid = &util::detail::make_functoid_setter<LateBindBase, functoid, ReturnType, Params...>;
		this->m_set_functoid(*this);
	}

	bool operator==(const delegate &rhs) const noexcept { return state::operator==(rhs); }

	bool isnull() const noexcept { return state::isnull(); }
	bool is_mfp() const noexcept { return !this->m_raw_mfp.isnull(); }
	bool has_object() const noexcept { return state::has_object(); }
	explicit operator bool() const noexcept { return !isnull(); }

	void late_bind(LateBindBase &object) { state::late_bind(object); }

	ReturnType operator()(Params... args) const
	{
		return (reinterpret_cast<generic_static_func>(this->m_function))(this->m_object, std::forward<Params>(args)...);
	}

	const util::detail::delegate_mfp_itanium &raw_mfp() const noexcept { return this->m_raw_mfp; }
	util::detail::delegate_generic_class *object() const noexcept { return this->m_object; }

private:
	template <class FunctionClass, typename MemberFunctionType>
	void set_member(MemberFunctionType funcptr, FunctionClass *object)
	{
		if constexpr (is_late_bindable<FunctionClass>)
			this->m_latebinder = typename state::late_bind_helper(static_cast<FunctionClass *>(nullptr));
		this->m_raw_mfp = util::detail::delegate_mfp_itanium(funcptr);
		this->bind(reinterpret_cast<util::detail::delegate_generic_class *>(object));
	}
};

namespace emu {

// A delegate with a printable name such as "cdicdic_device::audio_tick".
template <typename Signature>
class named_delegate;

template <typename ReturnType, typename... Params>
class named_delegate<ReturnType (Params...)> : public delegate<ReturnType (Params...)>
{
	using basetype = delegate<ReturnType (Params...)>;

public:
	named_delegate() noexcept = default;
	named_delegate(const named_delegate &) = default;
	named_delegate(named_delegate &&) noexcept = default;
	named_delegate &operator=(const named_delegate &) = default;
	named_delegate &operator=(named_delegate &&) noexcept = default;

	named_delegate(const named_delegate &src, delegate_late_bind &object) : basetype(src, object), m_name(src.m_name) {}

	template <class FunctionClass>
	named_delegate(ReturnType (FunctionClass::*funcptr)(Params...), const char *name, std::type_identity_t<FunctionClass> *object) :
		basetype(funcptr, object), m_name(name)
	{
	}

	template <class FunctionClass>
	named_delegate(ReturnType (FunctionClass::*funcptr)(Params...) const, const char *name, std::type_identity_t<FunctionClass> *object) :
		basetype(funcptr, object), m_name(name)
	{
	}

	template <class FunctionClass>
	named_delegate(ReturnType (FunctionClass::*funcptr)(Params...) const, const char *name, const std::type_identity_t<FunctionClass> *object) :
		basetype(funcptr, object), m_name(name)
	{
	}

	template <typename T>
		requires (!std::is_base_of_v<basetype, std::remove_cvref_t<T>>) &&
			std::is_invocable_r_v<ReturnType, std::remove_cvref_t<T> &, Params...>
	named_delegate(T &&funcobj, const char *name) : basetype(std::forward<T>(funcobj)), m_name(name)
	{
	}

	const char *name() const noexcept { return m_name; }

private:
	const char *m_name = nullptr;
};

} // namespace emu

#endif // KIRO_UTIL_DELEGATE_H
