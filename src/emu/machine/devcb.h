// Device callbacks: typed connections through which a device reads values
// from, or drives values into, other parts of the machine. Bound during
// configuration (binder -> builder -> creator), resolved once into an array
// of ready callables, then called with no lookup.
#ifndef KIRO_EMU_MACHINE_DEVCB_H
#define KIRO_EMU_MACHINE_DEVCB_H

#include "emu/machine/device_delegate.h"
#include "emu/machine/output.h"

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// Implements both directions of a device callback as two parallel class templates, devcb_read and
// devcb_write, over a value type and a default mask. bind() hands out a binder, whose methods
// return a builder by value; exor and mask are chained on that builder, which then ends up as a
// creator in m_creators. Resolution turns the creators into the callables in m_functions, and the
// call operators walk that list, ORing together what reads return and passing the same data to
// each write target. Resolution must therefore come before the first call. Binders and builders
// hold a reference to their callback, so none of them may outlive it.
class device_t;
class device_execute_interface;
class ioport_port;
class memory_bank;
class validity_checker;

// Root of every callback; registers itself with its owner so the owner's
// validity check reaches it. Destroyed only as a member of its owner.
class devcb_base
{
public:
	// Deleting the copy constructor also suppresses the implicit move, so a callback keeps one
	// address for life. Binders and builders rely on that, because they refer back to it by
	// reference.
	devcb_base(const devcb_base &) = delete;
	devcb_base &operator=(const devcb_base &) = delete;

	device_t &owner() const noexcept { return m_owner; }
	virtual void validity_check(validity_checker &valid) const = 0;

protected:
	explicit devcb_base(device_t &owner);
	// Protected and not virtual: the class has a virtual method, but deleting a callback through a
	// pointer to this base does not compile outside the hierarchy.
	~devcb_base() = default;

	// The device whose configuration is running, the base of bound tags.
	device_t &configuring_device() const noexcept;

private:
	device_t &m_owner;
};

class devcb_read_base : public devcb_base
{
protected:
	using devcb_base::devcb_base;
	~devcb_read_base() = default;
};

class devcb_write_base : public devcb_base
{
protected:
	using devcb_base::devcb_base;
	~devcb_write_base() = default;
};

namespace emu::detail::devcb {

// Picks the larger of the two types, made unsigned, with A winning a tie. For an 8-bit callback
// and a 16-bit member it gives uint16_t, so an exor or mask can cover all bits of the wider side.
// Both types go through make_unsigned_t whichever is chosen, so each must be a type that accepts
// it.
template <typename A, typename B>
using wider_unsigned_t = std::conditional_t<(sizeof(A) >= sizeof(B)), std::make_unsigned_t<A>, std::make_unsigned_t<B>>;

// Member signatures a read callback can call.
template <typename Sig> struct read_member;
// R is deduced from the return type and from the mask parameter, and both must agree: uint8_t
// (uint32_t, uint8_t) matches, uint8_t (uint32_t, uint16_t) does not.
template <typename R> struct read_member<R (std::uint32_t, R)> { using result = R; static constexpr int args = 2; };
template <typename R> struct read_member<R (std::uint32_t)> { using result = R; static constexpr int args = 1; };
template <typename R> struct read_member<R ()> { using result = R; static constexpr int args = 0; };

// The primary read_member has no definition, so an unsupported signature makes this concept false
// rather than causing an error inside the template. Plain int is accepted only with no arguments:
// int () passes, while int (uint32_t) matches a specialisation but fails the list of types.
template <typename Sig>
concept read_signature = requires { typename read_member<Sig>::result; } &&
		(std::is_same_v<typename read_member<Sig>::result, std::uint8_t> ||
		 std::is_same_v<typename read_member<Sig>::result, std::uint16_t> ||
		 std::is_same_v<typename read_member<Sig>::result, std::uint32_t> ||
		 std::is_same_v<typename read_member<Sig>::result, std::uint64_t> ||
		 std::is_same_v<Sig, int ()>);

// Member signatures a write callback can call.
template <typename Sig> struct write_member;
template <typename D> struct write_member<void (std::uint32_t, D, D)> { using data = D; static constexpr int args = 3; };
template <typename D> struct write_member<void (std::uint32_t, D)> { using data = D; static constexpr int args = 2; };
// A single argument is the data, not an offset: void (uint32_t) gives data = uint32_t. On the read
// side a lone uint32_t argument is the offset.
template <typename D> struct write_member<void (D)> { using data = D; static constexpr int args = 1; };

// Works like read_signature: a signature without a write_member specialisation is false, not an
// error. For int only void (int) is accepted, so void (uint32_t, int) is refused although
// write_member matches it.
template <typename Sig>
concept write_signature = requires { typename write_member<Sig>::data; } &&
		(std::is_same_v<typename write_member<Sig>::data, std::uint8_t> ||
		 std::is_same_v<typename write_member<Sig>::data, std::uint16_t> ||
		 std::is_same_v<typename write_member<Sig>::data, std::uint32_t> ||
		 std::is_same_v<typename write_member<Sig>::data, std::uint64_t> ||
		 std::is_same_v<Sig, void (int)>);

// Strips the class from a member function pointer, so uint8_t (C::*)(uint32_t) const becomes
// uint8_t (uint32_t), the form the concepts and delegates take. The const and plain forms are the
// two that match; a member declared noexcept or ref-qualified fits neither, and passing one does
// not compile.
template <typename T> struct member_signature;
template <class C, typename R, typename... A> struct member_signature<R (C::*)(A...)> { using type = R (A...); };
template <class C, typename R, typename... A> struct member_signature<R (C::*)(A...) const> { using type = R (A...); };

// The exor and mask a builder applies, with the operations that change
// them before the builder registers.
template <typename T, class Derived>
class transform
{
public:
	using transform_type = T;

	// Successive calls combine: exor(0x0f) followed by exor(0x3c) leaves 0x33, and repeating a
	// value cancels it.
	Derived &exor(T value) noexcept { m_exor ^= value; return derived(); }
	// Can only clear bits. From 0xff, mask(0xf0) and then mask(0x3c) leaves 0x30; set_mask() is
	// the call that can bring bits back.
	Derived &mask(T value) noexcept { m_mask &= value; return derived(); }
	// Flips the bits that are in the mask at the time of the call, so order matters to the stored
	// values. From a mask of 0xff, mask(0x0f).invert() stores exor 0x0f, while invert().mask(0x0f)
	// stores exor 0xff. Two calls under the same mask cancel out.
	Derived &invert() noexcept { return exor(m_mask); }
	Derived &set_mask(T value) noexcept { m_mask = value; return derived(); }

	T exor_value() const noexcept { return m_exor; }
	T mask_value() const noexcept { return m_mask; }

protected:
	// The derived builder chooses the starting mask; the exor starts at 0, which changes no bit.
	explicit transform(T mask) noexcept : m_mask(mask) {}
	// Protected, so a builder can carry both values over when it is itself moved, but outside code
	// cannot copy the transform part out of a builder.
	transform(const transform &) = default;

	T m_exor = 0;
	T m_mask;

private:
	// Valid only when Derived is the very class that inherits this transform. Returning that type
	// keeps a chain such as mask(...).invert() on the full builder instead of this base.
	Derived &derived() noexcept { return static_cast<Derived &>(*this); }
};

} // namespace emu::detail::devcb


//**************************************************************************
//  READ CALLBACKS
//**************************************************************************

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
class devcb_read : public devcb_read_base
{
public:
	using result_type = Result;
	using mask_t = std::make_unsigned_t<Result>;
	using func_t = std::function<Result (std::uint32_t, mask_t)>;
	// The mask that the call without arguments passes on. For the int callback it is 1, a single
	// line, and its type is unsigned although the value type is signed.
	static constexpr mask_t default_mask = DefaultMask;

	// One binding between configuration and resolution.
	class creator
	{
	public:
		explicit creator(mask_t mask) noexcept : m_mask(mask) {}
		// Must be virtual, because the callback owns its creators through unique_ptr<creator>.
		virtual ~creator() = default;
		virtual void validity_check(validity_checker &valid) const = 0;
		// Returns one callable of the common func_t shape, whatever kind of target is behind it,
		// so the call operator needs no knowledge of targets.
		virtual func_t create() = 0;
		mask_t mask() const noexcept { return m_mask; }

	private:
		mask_t m_mask;
	};

	template <class Builder> class creator_impl;

	// A target that yields 0 and supplies no bits.
	class log_creator : public creator
	{
	public:
		log_creator(device_t &device, std::string &&message);
		void validity_check(validity_checker &valid) const override;
		func_t create() override;

	private:
		// Held by reference, so the device must outlive this creator.
		device_t &m_device;
		std::string m_message;
	};

	// State shared by the read builders. They can be moved, which lets a binder return them by
	// value, but not copied or assigned, so one binding is not represented by two live copies.
	// There are no virtual methods: each builder supplies its own validity_check() and build(),
	// reached through its concrete type.
	class builder_base
	{
	public:
		builder_base(const builder_base &) = delete;
		builder_base &operator=(const builder_base &) = delete;
		builder_base &operator=(builder_base &&) = delete;

		// One-way flags: nothing in this class clears m_consumed or m_built once set.
		void consume() noexcept { m_consumed = true; }
		void built() noexcept { m_built = true; }
		bool is_consumed() const noexcept { return m_consumed; }
		bool is_built() const noexcept { return m_built; }

	protected:
		// The append choice is copied here, so a later change to the binder does not reach a
		// builder that already exists.
		builder_base(devcb_read &target, bool append) noexcept : m_target(target), m_append(append) {}
		builder_base(builder_base &&that) noexcept;
		~builder_base() = default;

		// The concrete builder type has to be passed in, since this base has no virtual method
		// through which it could reach build().
		template <class Builder> void register_creator();

		devcb_read &m_target;
		bool m_append;
		bool m_consumed = false;
		bool m_built = false;
	};

	// A member function of a device.
	template <typename Sig>
	class delegate_builder :
		public builder_base,
		public emu::detail::devcb::transform<emu::detail::devcb::wider_unsigned_t<mask_t, typename emu::detail::devcb::read_member<Sig>::result>, delegate_builder<Sig>>
	{
	public:
		using delegate_t = emu::device_delegate<Sig>;
		using member_result = typename emu::detail::devcb::read_member<Sig>::result;
		using T = emu::detail::devcb::wider_unsigned_t<mask_t, member_result>;

		delegate_builder(devcb_read &target, bool append, delegate_t &&delegate);
		delegate_builder(delegate_builder &&that) noexcept;
		~delegate_builder();

		void validity_check(validity_checker &valid) const;
		// Members taking two, one or no arguments all end up behind the same func_t, which
		// receives the offset and the mask; read_member's args count tells the three shapes apart.
		func_t build();

	private:
		delegate_t m_delegate;
	};

	// A fixed value.
	class constant_builder :
		public builder_base,
		public emu::detail::devcb::transform<mask_t, constant_builder>
	{
	public:
		// The value has the callback's own type while exor and mask are unsigned. For the int
		// callback that means a signed value beside an unsigned mask.
		constant_builder(devcb_read &target, bool append, Result value) noexcept;
		constant_builder(constant_builder &&that) noexcept;
		~constant_builder();

		void validity_check(validity_checker &valid) const;
		func_t build();

	private:
		Result m_value;
	};

	// The current value of an input port.
	class ioport_builder :
		public builder_base,
		public emu::detail::devcb::transform<emu::detail::devcb::wider_unsigned_t<mask_t, std::uint32_t>, ioport_builder>
	{
	public:
		using T = emu::detail::devcb::wider_unsigned_t<mask_t, std::uint32_t>;

		// T is at least 32 bits here, so with an 8-bit callback the exor and mask can still
		// address port bits above bit 7, for example mask(0x0f00).
		ioport_builder(devcb_read &target, bool append, device_t &base, std::string &&tag);
		ioport_builder(ioport_builder &&that) noexcept;
		~ioport_builder();

		void validity_check(validity_checker &valid) const;
		func_t build();

	private:
		// The tag is relative to this device, which the binder takes from configuring_device(). It
		// need not be the callback's owner.
		device_t &m_base;
		std::string m_tag;
	};

	// Starting point of a read binding. It holds no binding itself, only the target and two flags:
	// m_append decides whether new bindings add to earlier ones, and m_used records that a binding
	// was begun.
	class binder
	{
	public:
		explicit binder(devcb_read &target) noexcept : m_target(target) {}
		// m_used is copied before the body sets the source's flag. Moving an unused binder
		// therefore gives an unused binder and leaves the source marked as used.
		binder(binder &&that) noexcept : m_target(that.m_target), m_append(that.m_append), m_used(that.m_used) { that.m_used = true; }
		binder(const binder &) = delete;
		binder &operator=(const binder &) = delete;
		binder &operator=(binder &&) = delete;

		// The methods below that return builders set this flag without testing it, so one binder
		// can produce several builders.
		void set_used() noexcept { m_used = true; }
		bool used() const noexcept { return m_used; }
		bool appending() const noexcept { return m_append; }

		constant_builder set_constant(Result value) { set_used(); return constant_builder(m_target, m_append, value); }
		// Append mode stays on for this binder. After append_constant(1), a set_constant(2) on the
		// same binder also builds with append true.
		constant_builder append_constant(Result value) { m_append = true; set_used(); return constant_builder(m_target, true, value); }

		// Sig is deduced from the delegate and checked by the concept, so a delegate whose
		// signature a read cannot call is rejected at compile time.
		template <emu::detail::devcb::read_signature Sig>
		delegate_builder<Sig> set_delegate(emu::device_delegate<Sig> &&func) { set_used(); return delegate_builder<Sig>(m_target, m_append, std::move(func)); }
		template <emu::detail::devcb::read_signature Sig>
		delegate_builder<Sig> append_delegate(emu::device_delegate<Sig> &&func) { m_append = true; set_used(); return delegate_builder<Sig>(m_target, true, std::move(func)); }

		// A member of the device the tag names, relative to the device being configured.
		template <typename F>
		auto set(const char *tag, F &&func, const char *name) { return set_delegate(make_delegate(tag, std::forward<F>(func), name)); }
		template <typename F>
		auto append(const char *tag, F &&func, const char *name) { return append_delegate(make_delegate(tag, std::forward<F>(func), name)); }

		// An input port named relative to the device being configured.
		ioport_builder set_port(std::string tag) { set_used(); return ioport_builder(m_target, m_append, m_target.configuring_device(), std::move(tag)); }
		ioport_builder append_port(std::string tag) { m_append = true; set_used(); return ioport_builder(m_target, true, m_target.configuring_device(), std::move(tag)); }

		// A placeholder that yields 0.
		void set_log(std::string message);
		// Returns nothing to chain on, unlike the other bindings, so a placeholder cannot be given
		// an exor or a mask.
		void append_log(std::string message);

	private:
		// Derives the signature from the member pointer. remove_cvref_t is needed because F
		// deduces to a reference when the pointer is passed as an lvalue, and member_signature
		// would not match a reference.
		template <typename F>
		auto make_delegate(const char *tag, F &&func, const char *name)
		{
			using sig = typename emu::detail::devcb::member_signature<std::remove_cvref_t<F>>::type;
			// The base device is read now, while configuration runs, so the tag is tied to the
			// device being configured at this moment. Whether the signature suits a read is
			// checked afterwards, by the concept on set_delegate() and append_delegate().
			return emu::device_delegate<sig>(m_target.configuring_device(), tag, std::forward<F>(func), name);
		}

		devcb_read &m_target;
		bool m_append = false;
		bool m_used = false;
	};

	explicit devcb_read(device_t &owner);
	~devcb_read();

	// Each call gives a new, unused binder in replacing mode; append mode set on an earlier binder
	// is not remembered.
	binder bind() { return binder(*this); }
	void reset();

	void validity_check(validity_checker &valid) const override;

	void resolve();
	void resolve_safe(Result dflt);

	Result operator()(std::uint32_t offset, mask_t mem_mask)
	{
		// The loop alone would return 0 for an empty list. The assert makes calling an unresolved
		// callback stop in builds that keep asserts; with NDEBUG defined the read yields 0.
		assert(!m_functions.empty());
		Result result = 0;
		// Each target sees the same offset and mask, and the results are ORed: 0x0f from one and
		// 0x30 from another give 0x3f. A target returning 0 leaves the others' bits alone. A
		// target must not change this callback's list during the call, since that could invalidate
		// the iteration.
		for (const func_t &f : m_functions)
			result |= f(offset, mem_mask);
		return result;
	}
	Result operator()() { return (*this)(0, DefaultMask); }

	// Differs from operator bool between binding and resolution: with creators present but no
	// functions yet, isnull() is false and operator bool is false too. Test isnull() to ask
	// whether anything is bound, and operator bool to ask whether the callback can be called.
	bool isnull() const noexcept { return m_functions.empty() && m_creators.empty(); }
	explicit operator bool() const noexcept { return !m_functions.empty(); }

	std::size_t creator_count() const noexcept { return m_creators.size(); }
	std::size_t function_count() const noexcept { return m_functions.size(); }

private:
	void clear_creators() noexcept;
	// Takes over ownership of the creator. Private, yet within reach of the nested binder and
	// builders, because nested classes share their enclosing class's access.
	void add_creator(std::unique_ptr<creator> &&item, bool append);

	std::vector<func_t> m_functions;
	// Held by pointer because creator is abstract and the concrete types differ from binding to
	// binding.
	std::vector<std::unique_ptr<creator>> m_creators;
};


//**************************************************************************
//  WRITE CALLBACKS
//**************************************************************************

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
class devcb_write : public devcb_write_base
{
public:
	using input_type = Input;
	using mask_t = std::make_unsigned_t<Input>;
	using func_t = std::function<void (std::uint32_t, Input, mask_t)>;
	static constexpr mask_t default_mask = DefaultMask;

	// Exor and mask of the targets other than delegates and latched lines:
	// 32 bits, 64 at the 64-bit width.
	using wide_t = emu::detail::devcb::wider_unsigned_t<mask_t, std::uint32_t>;

	// Carries no mask, unlike the creator on the read side: a write has no results from several
	// targets to combine.
	class creator
	{
	public:
		creator() noexcept = default;
		virtual ~creator() = default;
		virtual void validity_check(validity_checker &valid) const = 0;
		virtual func_t create() = 0;
	};

	template <class Builder> class creator_impl;

	// Needs no device or message. As an entry in m_creators it still makes isnull() false, so a
	// write deliberately bound to nothing can be told from one never bound.
	class nop_creator : public creator
	{
	public:
		void validity_check(validity_checker &valid) const override;
		func_t create() override;
	};

	// Base of the write builders and also of their nested wrapped_builder classes. A
	// wrapped_builder thus has a target, an append choice and both flags of its own, separate from
	// those of the builder it was made from.
	class builder_base
	{
	public:
		builder_base(const builder_base &) = delete;
		builder_base &operator=(const builder_base &) = delete;
		builder_base &operator=(builder_base &&) = delete;

		void consume() noexcept { m_consumed = true; }
		void built() noexcept { m_built = true; }
		bool is_consumed() const noexcept { return m_consumed; }
		bool is_built() const noexcept { return m_built; }

	protected:
		builder_base(devcb_write &target, bool append) noexcept : m_target(target), m_append(append) {}
		builder_base(builder_base &&that) noexcept;
		~builder_base() = default;

		template <class Builder> void register_creator();

		devcb_write &m_target;
		bool m_append;
		bool m_consumed = false;
		bool m_built = false;
	};

	// A member function of a device.
	template <typename Sig>
	class delegate_builder :
		public builder_base,
		public emu::detail::devcb::transform<emu::detail::devcb::wider_unsigned_t<mask_t, typename emu::detail::devcb::write_member<Sig>::data>, delegate_builder<Sig>>
	{
	public:
		using delegate_t = emu::device_delegate<Sig>;
		using member_data = typename emu::detail::devcb::write_member<Sig>::data;
		using T = emu::detail::devcb::wider_unsigned_t<mask_t, member_data>;

		// The target alone, without this builder's exor and mask.
		class wrapped_builder : public builder_base
		{
		public:
			// Takes over from an outer builder, which must be given up as an rvalue. The new
			// object has no transform base, so exor() and mask() can no longer be chained on it.
			wrapped_builder(delegate_builder &&that);
			wrapped_builder(wrapped_builder &&that) noexcept;
			void validity_check(validity_checker &valid) const;
			// Returns the bare delegate rather than a func_t, which leaves the caller to adapt the
			// arguments and apply any exor and mask.
			delegate_t build();

		private:
			delegate_t m_delegate;
		};

		delegate_builder(devcb_write &target, bool append, delegate_t &&delegate);
		delegate_builder(delegate_builder &&that) noexcept;
		~delegate_builder();

		void validity_check(validity_checker &valid) const;
		func_t build();

	private:
		delegate_t m_delegate;
	};

	// Does nothing with the written value.
	class log_builder :
		public builder_base,
		public emu::detail::devcb::transform<mask_t, log_builder>
	{
	public:
		class wrapped_builder : public builder_base
		{
		public:
			wrapped_builder(log_builder &&that);
			wrapped_builder(wrapped_builder &&that) noexcept;
			void validity_check(validity_checker &valid) const;
			// The first half of the pair is a reference, so the result must not outlive the
			// device; the text is a string of its own.
			std::pair<device_t &, std::string> build();

		private:
			device_t &m_base;
			std::string m_text;
		};

		log_builder(devcb_write &target, bool append, device_t &base, std::string &&text);
		log_builder(log_builder &&that) noexcept;
		~log_builder();

		void validity_check(validity_checker &valid) const;
		func_t build();

	private:
		device_t &m_base;
		std::string m_text;
	};

	// The output bits of an input port, replaced whole by every write.
	class ioport_builder :
		public builder_base,
		public emu::detail::devcb::transform<wide_t, ioport_builder>
	{
	public:
		class wrapped_builder : public builder_base
		{
		public:
			wrapped_builder(ioport_builder &&that);
			wrapped_builder(wrapped_builder &&that) noexcept;
			void validity_check(validity_checker &valid) const;
			// A reference cannot be null, so a port that is not found cannot be reported through
			// the return value. Callables that keep the reference depend on the port outliving
			// them.
			ioport_port &build();

		private:
			device_t &m_base;
			std::string m_tag;
		};

		// With wide_t an 8-bit callback still has a 32-bit exor and mask, so a value such as 0x100
		// is stored without being cut to the width of the written data.
		ioport_builder(devcb_write &target, bool append, device_t &base, std::string &&tag);
		ioport_builder(ioport_builder &&that) noexcept;
		~ioport_builder();

		void validity_check(validity_checker &valid) const;
		func_t build();

	private:
		device_t &m_base;
		std::string m_tag;
	};

	// The entry a memory bank shows, selected by every written value.
	class membank_builder :
		public builder_base,
		public emu::detail::devcb::transform<wide_t, membank_builder>
	{
	public:
		class wrapped_builder : public builder_base
		{
		public:
			wrapped_builder(membank_builder &&that);
			wrapped_builder(wrapped_builder &&that) noexcept;
			void validity_check(validity_checker &valid) const;
			memory_bank &build();

		private:
			device_t &m_base;
			std::string m_tag;
		};

		membank_builder(devcb_write &target, bool append, device_t &base, std::string &&tag);
		membank_builder(membank_builder &&that) noexcept;
		~membank_builder();

		void validity_check(validity_checker &valid) const;
		func_t build();

	private:
		device_t &m_base;
		std::string m_tag;
	};

	// A named output of the machine, told of every change of value.
	class output_builder :
		public builder_base,
		public emu::detail::devcb::transform<wide_t, output_builder>
	{
	public:
		class wrapped_builder : public builder_base
		{
		public:
			wrapped_builder(output_builder &&that);
			wrapped_builder(wrapped_builder &&that) noexcept;
			void validity_check(validity_checker &valid) const;
			output_manager::output_item &build();

		private:
			device_t &m_base;
			std::string m_tag;
		};

		output_builder(devcb_write &target, bool append, device_t &base, std::string &&tag);
		output_builder(output_builder &&that) noexcept;
		~output_builder();

		void validity_check(validity_checker &valid) const;
		func_t build();

	private:
		device_t &m_base;
		// Named like a device tag, but holds an output name that belongs to the whole machine and
		// is not resolved relative to m_base.
		std::string m_tag;
	};

	// An input line of an executing device, set to every written value.
	class inputline_builder :
		public builder_base,
		public emu::detail::devcb::transform<wide_t, inputline_builder>
	{
	public:
		class wrapped_builder : public builder_base
		{
		public:
			wrapped_builder(inputline_builder &&that);
			wrapped_builder(wrapped_builder &&that) noexcept;
			void validity_check(validity_checker &valid) const;
			// Gives the interface and the line number, but no state: the state comes from the
			// value written each time.
			std::pair<device_execute_interface &, int> build();

		private:
			device_t &m_base;
			const char *m_tag;
			device_execute_interface *m_execute;
			int m_line;
		};

		inputline_builder(devcb_write &target, bool append, device_t &base, const char *tag, int line);
		// Names the target directly, so no tag is given. m_base is a reference and still has to be
		// bound, from what these arguments offer.
		inputline_builder(devcb_write &target, bool append, device_execute_interface &execute, int line);
		inputline_builder(inputline_builder &&that) noexcept;
		~inputline_builder();

		void validity_check(validity_checker &valid) const;
		func_t build();

	private:
		device_t &m_base;
		// Only the pointer is kept, not a copy of the text, so the characters must stay valid as
		// long as the pointer is in use. A string literal meets this; the c_str() of a temporary
		// does not. The builders for ports, banks and outputs own their text instead.
		const char *m_tag;
		// A pointer rather than a reference, because the constructor taking a tag is not handed an
		// interface.
		device_execute_interface *m_execute;
		int m_line;
	};

	// An input line set to a fixed state by every nonzero write.
	class latched_inputline_builder :
		public builder_base,
		public emu::detail::devcb::transform<mask_t, latched_inputline_builder>
	{
	public:
		class wrapped_builder : public builder_base
		{
		public:
			wrapped_builder(latched_inputline_builder &&that);
			wrapped_builder(wrapped_builder &&that) noexcept;
			void validity_check(validity_checker &valid) const;
			// The third element is the fixed state that goes with the interface and line, since
			// the written value does not supply it.
			std::tuple<device_execute_interface &, int, int> build();

		private:
			device_t &m_base;
			const char *m_tag;
			device_execute_interface *m_execute;
			int m_line;
			int m_value;
		};

		// The state is chosen at binding time. With value 1 on an 8-bit callback, writing 5 sets
		// the line to 1, not to 5. The written value matters only as zero or nonzero, so exor and
		// mask keep the callback's own width.
		latched_inputline_builder(devcb_write &target, bool append, device_t &base, const char *tag, int line, int value);
		latched_inputline_builder(devcb_write &target, bool append, device_execute_interface &execute, int line, int value);
		latched_inputline_builder(latched_inputline_builder &&that) noexcept;
		~latched_inputline_builder();

		void validity_check(validity_checker &valid) const;
		func_t build();

	private:
		device_t &m_base;
		const char *m_tag;
		device_execute_interface *m_execute;
		int m_line;
		int m_value;
	};

	// Starting point of a write binding, with the same two flags as the read binder. Here append
	// mode can also be switched on by itself through append(), after which the set methods, which
	// pass m_append on, add to the earlier bindings; set_nop() is the exception.
	class binder
	{
	public:
		explicit binder(devcb_write &target) noexcept : m_target(target) {}
		binder(binder &&that) noexcept : m_target(that.m_target), m_append(that.m_append), m_used(that.m_used) { that.m_used = true; }
		binder(const binder &) = delete;
		binder &operator=(const binder &) = delete;
		binder &operator=(binder &&) = delete;

		// Later targets add to the earlier bindings instead of replacing them.
		binder &append() noexcept { m_append = true; return *this; }

		void set_used() noexcept { m_used = true; }
		bool used() const noexcept { return m_used; }
		bool appending() const noexcept { return m_append; }

		// Drops every binding, appending or not, and binds a no-op.
		void set_nop();

		// The concept sees the signature deduced from the delegate, so an unsuitable member is
		// refused at compile time, before a builder exists.
		template <emu::detail::devcb::write_signature Sig>
		delegate_builder<Sig> set_delegate(emu::device_delegate<Sig> &&func) { set_used(); return delegate_builder<Sig>(m_target, m_append, std::move(func)); }
		template <emu::detail::devcb::write_signature Sig>
		delegate_builder<Sig> append_delegate(emu::device_delegate<Sig> &&func) { m_append = true; set_used(); return delegate_builder<Sig>(m_target, true, std::move(func)); }

		// A member of the device the tag names, relative to the device being configured.
		template <typename F>
		auto set(const char *tag, F &&func, const char *name) { return set_delegate(make_delegate(tag, std::forward<F>(func), name)); }
		template <typename F>
		auto append(const char *tag, F &&func, const char *name) { return append_delegate(make_delegate(tag, std::forward<F>(func), name)); }

		// Tags are relative to the device being configured.
		inputline_builder set_inputline(const char *tag, int line) { set_used(); return inputline_builder(m_target, m_append, m_target.configuring_device(), tag, line); }
		// The number of arguments picks the behaviour: without a value the line follows what is
		// written, and with one it is latched to that value. Adding or dropping the last argument
		// therefore changes the builder type, not just a setting.
		latched_inputline_builder set_inputline(const char *tag, int line, int value) { set_used(); return latched_inputline_builder(m_target, m_append, m_target.configuring_device(), tag, line, value); }
		// Skips the tag and the configuring device altogether, as the caller already holds the
		// interface.
		inputline_builder set_inputline(device_execute_interface &execute, int line) { set_used(); return inputline_builder(m_target, m_append, execute, line); }
		latched_inputline_builder set_inputline(device_execute_interface &execute, int line, int value) { set_used(); return latched_inputline_builder(m_target, m_append, execute, line, value); }

		// Ports and banks are named relative to the device being configured.
		ioport_builder set_ioport(std::string tag) { set_used(); return ioport_builder(m_target, m_append, m_target.configuring_device(), std::move(tag)); }
		// Output names belong to the whole machine and are used as given.
		output_builder set_output(std::string name) { set_used(); return output_builder(m_target, m_append, m_target.configuring_device(), std::move(name)); }
		membank_builder set_membank(std::string tag) { set_used(); return membank_builder(m_target, m_append, m_target.configuring_device(), std::move(tag)); }

		// Returns a builder, so unlike the read side's set_log() it accepts chained exor and mask
		// calls.
		log_builder set_log(std::string text) { set_used(); return log_builder(m_target, m_append, m_target.configuring_device(), std::move(text)); }

	private:
		template <typename F>
		auto make_delegate(const char *tag, F &&func, const char *name)
		{
			using sig = typename emu::detail::devcb::member_signature<std::remove_cvref_t<F>>::type;
			// Same steps as on the read side: void (C::*)(uint32_t, uint8_t) yields void
			// (uint32_t, uint8_t), and the tag is tied to the device being configured now.
			return emu::device_delegate<sig>(m_target.configuring_device(), tag, std::forward<F>(func), name);
		}

		devcb_write &m_target;
		bool m_append = false;
		bool m_used = false;
	};

	explicit devcb_write(device_t &owner);
	~devcb_write();

	binder bind() { return binder(*this); }
	void reset();

	void validity_check(validity_checker &valid) const override;

	void resolve();
	// Takes no default value, unlike its read counterpart, because a write gives nothing back.
	void resolve_safe();

	void operator()(std::uint32_t offset, Input data, mask_t mem_mask)
	{
		// With asserts compiled out, a write to an empty list simply does nothing.
		assert(!m_functions.empty());
		// Targets run one after another in list order with identical arguments, so a later target
		// can see the effects of an earlier one. As with reads, a target must not alter this list
		// while it is being walked.
		for (const func_t &f : m_functions)
			f(offset, data, mem_mask);
	}
	// Suits targets that ignore the address: the offset is 0 and the mask covers the whole width,
	// or just bit 0 for the int callback.
	void operator()(Input data) { (*this)(0, data, DefaultMask); }

	bool isnull() const noexcept { return m_functions.empty() && m_creators.empty(); }
	explicit operator bool() const noexcept { return !m_functions.empty(); }

	std::size_t creator_count() const noexcept { return m_creators.size(); }
	std::size_t function_count() const noexcept { return m_functions.size(); }

private:
	void clear_creators() noexcept;

	std::vector<func_t> m_functions;
	std::vector<std::unique_ptr<creator>> m_creators;
};


// The five widths, each instantiated once in devcb.cpp.
extern template class devcb_read<std::uint8_t, std::uint8_t(0xff)>;
extern template class devcb_read<std::uint16_t, std::uint16_t(0xffff)>;
extern template class devcb_read<std::uint32_t, 0xffffffffU>;
extern template class devcb_read<std::uint64_t, ~std::uint64_t(0)>;
// These declarations stop each including file from instantiating the class itself, so a further
// width needs an instantiation of its own to link. Instantiating the class does not cover its
// member templates: each delegate_builder<Sig> in use has to be instantiated separately.
extern template class devcb_read<int, 1U>;

extern template class devcb_write<std::uint8_t, std::uint8_t(0xff)>;
extern template class devcb_write<std::uint16_t, std::uint16_t(0xffff)>;
extern template class devcb_write<std::uint32_t, 0xffffffffU>;
extern template class devcb_write<std::uint64_t, ~std::uint64_t(0)>;
extern template class devcb_write<int, 1U>;

using devcb_read8 = devcb_read<std::uint8_t, std::uint8_t(0xff)>;
using devcb_read16 = devcb_read<std::uint16_t, std::uint16_t(0xffff)>;
using devcb_read32 = devcb_read<std::uint32_t, 0xffffffffU>;
using devcb_read64 = devcb_read<std::uint64_t, ~std::uint64_t(0)>;
using devcb_read_line = devcb_read<int, 1U>;

using devcb_write8 = devcb_write<std::uint8_t, std::uint8_t(0xff)>;
using devcb_write16 = devcb_write<std::uint16_t, std::uint16_t(0xffff)>;
using devcb_write32 = devcb_write<std::uint32_t, 0xffffffffU>;
using devcb_write64 = devcb_write<std::uint64_t, ~std::uint64_t(0)>;
using devcb_write_line = devcb_write<int, 1U>;

#endif // KIRO_EMU_MACHINE_DEVCB_H
