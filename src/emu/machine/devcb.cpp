// Device callbacks: binding, registration, checks, resolution and the
// functions each target yields. The five widths of each direction are
// instantiated here once.
#include "emu/machine/devcb.h"

#include "emu/emu_exception.h"
#include "emu/input/ioport.h"
#include "emu/machine/device.h"
#include "emu/machine/execute_interface.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/memory/emumem.h"
#include "host/services/osdcore.h"

#include <string_view>

// Turns a binding expression into callable functions in two stages. A builder temporary collects
// the target, mask and exclusive-or value, and its destructor stores it in the callback as a
// creator; resolve() later asks each creator for its function, appends that to the callback's list
// and drops the creators. Ports, banks and devices are looked up by tag in the second stage, while
// validity_check only reports problems. Reads and writes follow the same path, and writes add
// wrapped builders whose build() hands over the target itself.
devcb_base::devcb_base(device_t &owner) : m_owner(owner)
{
	// Runs while only this base part is constructed, so the registration may keep the reference
	// but must not use the derived callback yet.
	owner.register_callback(*this);
}

// The device whose configuration is in progress, or the callback's owner when there is none.
device_t &devcb_base::configuring_device() const noexcept
{
	device_t *const current = m_owner.mconfig().current_device();
	return current ? *current : m_owner;
}

namespace {

// A tag looked up from a base device without raising anything: the empty
// tag is the base itself, then the base's children, then the tree.
device_t *find_device(device_t &base, const char *tag)
{
	// A null tag is searched for as the empty one.
	return base.subdevice(std::string_view(tag ? tag : ""));
}

} // anonymous namespace


//**************************************************************************
//  READ CALLBACKS
//**************************************************************************

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
template <class Builder>
class devcb_read<Result, DefaultMask>::creator_impl : public creator
{
public:
	// Base classes are initialized before members, so the mask is read from the builder while it
	// is still whole; only then is the builder moved into m_builder.
	explicit creator_impl(Builder &&builder) :
		creator(mask_t(builder.mask_value())),
		m_builder(std::move(builder))
	{
	}

	void validity_check(validity_checker &valid) const override { m_builder.validity_check(valid); }
	// The lookup and the error for a missing target happen here, not when the creator is stored.
	func_t create() override { return m_builder.build(); }

private:
	// Owns what the binding temporary held, so that tag, mask and target description last until
	// resolve().
	Builder m_builder;
};

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
devcb_read<Result, DefaultMask>::devcb_read(device_t &owner) : devcb_read_base(owner)
{
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
devcb_read<Result, DefaultMask>::~devcb_read()
{
	// Bindings that were never resolved are dropped with the callback.
	clear_creators();
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::clear_creators() noexcept
{
	// Removes the latest binding first. Destroying a creator also runs its builder's destructor,
	// which adds nothing to this list because the stored builder is already marked consumed.
	while (!m_creators.empty())
		m_creators.pop_back();
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::add_creator(std::unique_ptr<creator> &&item, bool append)
{
	// Without append the new binding replaces all pending ones.
	if (!append)
		clear_creators();
	m_creators.emplace_back(std::move(item));
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::reset()
{
	// Only pending bindings go; functions already resolved stay in m_functions.
	clear_creators();
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::validity_check(validity_checker &valid) const
{
	for (std::size_t i = 0; i < m_creators.size(); i++)
	{
		// Each creator checks its own target, apart from the comparison of masks below.
		m_creators[i]->validity_check(valid);
		// Starting at i + 1 compares each pair once and never a creator with itself.
		for (std::size_t j = i + 1; j < m_creators.size(); j++)
		{
			const mask_t a = m_creators[i]->mask();
			const mask_t b = m_creators[j]->mask();
			// Masks 0xf0 and 0x0f can be combined, while 0xf0 and 0x10 share bit 4 and are
			// reported. The loop goes on, so one run lists every clash.
			if (a & b)
				osd_printf_error("Read callback masks %lX and %lX overlap\n", static_cast<unsigned long>(a), static_cast<unsigned long>(b));
		}
	}
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::resolve()
{
	// New functions are added after those of an earlier call, so room is made for both.
	m_functions.reserve(m_functions.size() + m_creators.size());
	for (const std::unique_ptr<creator> &c : m_creators)
		m_functions.emplace_back(c->create());
	// Dropping the creators makes a second resolve() add nothing. If a creator throws, this line
	// is not reached and the creators are still in place.
	clear_creators();
}

// For callbacks that may be left unbound: afterwards the list holds at least one function, so a
// read has something to call.
template <typename Result, std::make_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::resolve_safe(Result dflt)
{
	resolve();
	// The default is added only when nothing was bound, also counting functions from an earlier
	// resolve().
	if (m_functions.empty())
		m_functions.emplace_back([dflt] (std::uint32_t, mask_t) { return dflt; });
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
devcb_read<Result, DefaultMask>::builder_base::builder_base(builder_base &&that) noexcept :
	m_target(that.m_target),
	m_append(that.m_append),
	m_consumed(that.m_consumed),
	m_built(that.m_built)
{
	// The flags were copied above before being changed here. With the source marked, its
	// destructor registers nothing and only the new object still stands for the binding.
	that.m_consumed = true;
	that.m_built = true;
}

// Called from the destructors of the builders, that is, when the binding expression ends and the
// mask and exclusive-or settings chained on it are complete.
template <typename Result, std::make_unsigned_t<Result> DefaultMask>
template <class Builder>
void devcb_read<Result, DefaultMask>::builder_base::register_creator()
{
	// Stops builders that were moved from or are already stored inside a creator, both of which
	// still run their destructor.
	if (m_consumed)
		return;
	// The old bindings go only now, when a replacement is certain.
	if (!m_append)
		m_target.clear_creators();
	// Must come before the move below, which copies this flag into the stored builder. Otherwise
	// that builder would register itself again when its creator is destroyed.
	m_consumed = true;
	// The cast gets back the full builder type, so the creator can hold it by value.
	m_target.m_creators.emplace_back(std::make_unique<creator_impl<Builder>>(std::move(static_cast<Builder &>(*this))));
}

// log_creator

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
devcb_read<Result, DefaultMask>::log_creator::log_creator(device_t &device, std::string &&message) :
	creator(0),
	m_device(device),
	m_message(std::move(message))
{
}

// There is no target to look up, and the mask of 0 given at construction overlaps no other
// creator.
template <typename Result, std::make_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::log_creator::validity_check(validity_checker &) const
{
}

// The function reads as 0 and does not carry the message with it.
template <typename Result, std::make_unsigned_t<Result> DefaultMask>
typename devcb_read<Result, DefaultMask>::func_t devcb_read<Result, DefaultMask>::log_creator::create()
{
	return [] (std::uint32_t, mask_t) { return Result(0); };
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::binder::set_log(std::string message)
{
	set_used();
	// A log binding has no mask or exclusive-or to wait for, so it is stored at once, without
	// going through a builder's destructor.
	m_target.add_creator(std::make_unique<log_creator>(m_target.configuring_device(), std::move(message)), m_append);
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::binder::append_log(std::string message)
{
	// Forces append mode, whatever the binder was set to, so earlier bindings stay.
	m_append = true;
	set_used();
	m_target.add_creator(std::make_unique<log_creator>(m_target.configuring_device(), std::move(message)), true);
}

// constant_builder

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
devcb_read<Result, DefaultMask>::constant_builder::constant_builder(devcb_read &target, bool append, Result value) noexcept :
	builder_base(target, append),
	emu::detail::devcb::transform<mask_t, constant_builder>(DefaultMask),
	m_value(value)
{
}

// Moving the base part only alters the flags in the source, so its mask settings and value can
// still be read by the initializers that follow.
template <typename Result, std::make_unsigned_t<Result> DefaultMask>
devcb_read<Result, DefaultMask>::constant_builder::constant_builder(constant_builder &&that) noexcept :
	builder_base(std::move(that)),
	emu::detail::devcb::transform<mask_t, constant_builder>(that),
	m_value(that.m_value)
{
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
devcb_read<Result, DefaultMask>::constant_builder::~constant_builder()
{
	// Has to run in this destructor and not in the base one: there m_value would already be gone
	// and the cast to the full type invalid.
	this->template register_creator<constant_builder>();
}

// A constant refers to nothing that could be missing.
template <typename Result, std::make_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::constant_builder::validity_check(validity_checker &) const
{
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
typename devcb_read<Result, DefaultMask>::func_t devcb_read<Result, DefaultMask>::constant_builder::build()
{
	this->built();
	// Worked out once, since the inputs cannot change after the binding. With value 0x5a,
	// exclusive-or 0xff and mask 0x0f the function returns 0x05.
	const Result value = Result((mask_t(m_value) ^ this->m_exor) & this->m_mask);
	return [value] (std::uint32_t, mask_t) { return value; };
}

// ioport_builder

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
devcb_read<Result, DefaultMask>::ioport_builder::ioport_builder(devcb_read &target, bool append, device_t &base, std::string &&tag) :
	builder_base(target, append),
	emu::detail::devcb::transform<T, ioport_builder>(T(DefaultMask)),
	m_base(base),
	m_tag(std::move(tag))
{
}

// The tag can be moved because the source will not register again and so has no more use for it.
template <typename Result, std::make_unsigned_t<Result> DefaultMask>
devcb_read<Result, DefaultMask>::ioport_builder::ioport_builder(ioport_builder &&that) noexcept :
	builder_base(std::move(that)),
	emu::detail::devcb::transform<T, ioport_builder>(that),
	m_base(that.m_base),
	m_tag(std::move(that.m_tag))
{
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
devcb_read<Result, DefaultMask>::ioport_builder::~ioport_builder()
{
	// Registration comes while the tag and base reference are still alive, as they are moved into
	// the creator.
	this->template register_creator<ioport_builder>();
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::ioport_builder::validity_check(validity_checker &) const
{
	// ports exist only in the running machine; a missing one is found at resolution
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
typename devcb_read<Result, DefaultMask>::func_t devcb_read<Result, DefaultMask>::ioport_builder::build()
{
	this->built();
	// The tag is resolved relative to m_base, once; later reads go straight through the pointer.
	ioport_port *const port = m_base.ioport(m_tag);
	// Fatal, because the returned function would otherwise dereference a null port on its first
	// read.
	if (!port)
		throw emu_fatalerror("Read callback bound to non-existent I/O port %s of device %s (%s)\n", m_tag, m_base.tag(), m_base.name());
	const T k = this->m_mask;
	// Exclusive-or bits outside the mask would be cut off later, so they are dropped here.
	const T x = this->m_exor & k;
	// Everything is captured by value: resolve() destroys the builder soon after, and a reference
	// into it would dangle.
	return [port, x, k] (std::uint32_t, mask_t) -> Result
	{
		// The port is read on each call. A port value of 0xa5 with exclusive-or 0xff and mask 0x0f
		// returns 0x0a.
		return Result(mask_t((T(port->read()) ^ x) & k));
	};
}

// delegate_builder

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
template <typename Sig>
devcb_read<Result, DefaultMask>::delegate_builder<Sig>::delegate_builder(devcb_read &target, bool append, delegate_t &&delegate) :
	builder_base(target, append),
	emu::detail::devcb::transform<T, delegate_builder>(T(DefaultMask)),
	m_delegate(std::move(delegate))
{
}

// The delegate is copied here, so the source keeps a usable one, though its flags prevent any
// registration.
template <typename Result, std::make_unsigned_t<Result> DefaultMask>
template <typename Sig>
devcb_read<Result, DefaultMask>::delegate_builder<Sig>::delegate_builder(delegate_builder &&that) noexcept :
	builder_base(std::move(that)),
	emu::detail::devcb::transform<T, delegate_builder>(that),
	m_delegate(that.m_delegate)
{
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
template <typename Sig>
devcb_read<Result, DefaultMask>::delegate_builder<Sig>::~delegate_builder()
{
	// Each signature is a builder type of its own, so the creator made here is specific to the
	// handler's signature.
	this->template register_creator<delegate_builder>();
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
template <typename Sig>
void devcb_read<Result, DefaultMask>::delegate_builder<Sig>::validity_check(validity_checker &) const
{
	// No tag means there is no name to look up, so there is nothing to report.
	const char *const tag = m_delegate.finder_tag();
	if (!tag)
		return;
	// Reported and not thrown, so checking continues with the other bindings.
	if (!find_device(m_delegate.base(), tag))
		osd_printf_error("Read callback bound to non-existent object tag %s (%s)\n", m_delegate.base().subtag(tag), m_delegate.name());
}

template <typename Result, std::make_unsigned_t<Result> DefaultMask>
template <typename Sig>
typename devcb_read<Result, DefaultMask>::func_t devcb_read<Result, DefaultMask>::delegate_builder<Sig>::build()
{
	using member_mask = std::make_unsigned_t<member_result>;
	// The number of parameters the handler takes, known at compile time; it selects the form of
	// the call below.
	constexpr int args = emu::detail::devcb::read_member<Sig>::args;

	this->built();
	// Must precede the lambda, which takes its own copy: a copy made earlier would miss the
	// resolved object.
	m_delegate.resolve();
	// The wider type T is used for mask and exclusive-or so that bits of either the handler's or
	// the callback's width can be handled.
	const T k = this->m_mask;
	const T x = this->m_exor & k;
	return [f = m_delegate, x, k] (std::uint32_t offset, mask_t mem_mask) -> Result
	{
		member_result r;
		// The branches are chosen at compile time because only one of the three calls is valid for
		// a given signature. A handler that takes a mask sees the caller's mask cut down to the
		// bits this binding covers.
		if constexpr (args == 2)
			r = f(offset, member_result(member_mask(T(mem_mask) & k)));
		else if constexpr (args == 1)
			r = f(offset);
		else
			r = f();
		// The result passes through its unsigned type first, so a negative int is not
		// sign-extended into the upper bits of T.
		return Result(mask_t((T(member_mask(r)) ^ x) & k));
	};
}


//**************************************************************************
//  WRITE CALLBACKS
//**************************************************************************

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
template <class Builder>
class devcb_write<Input, DefaultMask>::creator_impl : public creator
{
public:
	// Unlike the read side, no mask is passed to the base: several write targets may take the same
	// data bits, so masks are not compared.
	explicit creator_impl(Builder &&builder) : m_builder(std::move(builder)) {}

	void validity_check(validity_checker &valid) const override { m_builder.validity_check(valid); }
	// Passes on whatever function the builder makes for its target.
	func_t create() override { return m_builder.build(); }

private:
	Builder m_builder;
};

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::devcb_write(device_t &owner) : devcb_write_base(owner)
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::~devcb_write()
{
	// Pending creators go first, then the resolved functions, each list from its end.
	clear_creators();
	while (!m_functions.empty())
		m_functions.pop_back();
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::clear_creators() noexcept
{
	// Popping is safe against re-registration for the same reason as on the read side: stored
	// builders carry the consumed flag.
	while (!m_creators.empty())
		m_creators.pop_back();
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::reset()
{
	// A callback that was already resolved keeps calling its functions after this.
	clear_creators();
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::validity_check(validity_checker &valid) const
{
	// Checks the targets one by one; sharing data bits between writes is not an error.
	for (const std::unique_ptr<creator> &c : m_creators)
		c->validity_check(valid);
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::resolve()
{
	m_functions.reserve(m_functions.size() + m_creators.size());
	// Functions are created in binding order, and the list keeps that order.
	for (const std::unique_ptr<creator> &c : m_creators)
		m_functions.emplace_back(c->create());
	// Leaves nothing for a later call to create twice.
	clear_creators();
}

// Guarantees at least one function, so a write to an unbound callback is simply discarded.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::resolve_safe()
{
	resolve();
	if (m_functions.empty())
		m_functions.emplace_back([] (std::uint32_t, Input, mask_t) { });
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::binder::set_nop()
{
	set_used();
	// Clears the earlier bindings even in append mode: after this the callback has the empty
	// target alone, until something is appended.
	m_target.clear_creators();
	m_target.m_creators.emplace_back(std::make_unique<nop_creator>());
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::nop_creator::validity_check(validity_checker &) const
{
}

// A real function is supplied instead of an empty list, so a deliberate no-operation counts as a
// bound callback.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
typename devcb_write<Input, DefaultMask>::func_t devcb_write<Input, DefaultMask>::nop_creator::create()
{
	return [] (std::uint32_t, Input, mask_t) { };
}

// Takes over the source's place in the registration; its target and append setting travel along.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::builder_base::builder_base(builder_base &&that) noexcept :
	m_target(that.m_target),
	m_append(that.m_append),
	m_consumed(that.m_consumed),
	m_built(that.m_built)
{
	// Without this both the source and the new object would add a creator for one binding.
	that.m_consumed = true;
	that.m_built = true;
}

// The write-side counterpart of the step that turns a dying builder into a stored creator.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
template <class Builder>
void devcb_write<Input, DefaultMask>::builder_base::register_creator()
{
	// Reached by stored, moved-from and wrapped builders alike, and each must leave the list
	// alone.
	if (m_consumed)
		return;
	// In append mode the pending bindings are kept and this one goes after them.
	if (!m_append)
		m_target.clear_creators();
	// Set ahead of the move so that the builder inside the creator inherits it.
	m_consumed = true;
	m_target.m_creators.emplace_back(std::make_unique<creator_impl<Builder>>(std::move(static_cast<Builder &>(*this))));
}

// log_builder

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::log_builder::log_builder(devcb_write &target, bool append, device_t &base, std::string &&text) :
	builder_base(target, append),
	emu::detail::devcb::transform<mask_t, log_builder>(DefaultMask),
	m_base(base),
	m_text(std::move(text))
{
}

// Base reference and text move together with the mask settings, so the new object is complete by
// itself.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::log_builder::log_builder(log_builder &&that) noexcept :
	builder_base(std::move(that)),
	emu::detail::devcb::transform<mask_t, log_builder>(that),
	m_base(that.m_base),
	m_text(std::move(that.m_text))
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::log_builder::~log_builder()
{
	// Hands the text to the stored builder, which keeps it until the callback is resolved.
	this->template register_creator<log_builder>();
}

// The device is already known by reference, so no lookup can fail.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::log_builder::validity_check(validity_checker &) const
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
typename devcb_write<Input, DefaultMask>::func_t devcb_write<Input, DefaultMask>::log_builder::build()
{
	// Building moves the text out of the builder, so a builder can give a working result only
	// once.
	this->built();
	// the text is kept with the function and never emitted
	return [text = std::move(m_text)] (std::uint32_t, Input, mask_t) { (void)text; };
}

// Takes the binding away from the plain builder: moving the base marks the source consumed, so the
// log is not also registered as a direct target. The same holds for the other wrapped builders
// below.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::log_builder::wrapped_builder::wrapped_builder(log_builder &&that) :
	builder_base(std::move(that)),
	m_base(that.m_base),
	m_text(std::move(that.m_text))
{
}

// Lets the wrapped target travel inside another builder without being registered on the way.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::log_builder::wrapped_builder::wrapped_builder(wrapped_builder &&that) noexcept :
	builder_base(std::move(that)),
	m_base(that.m_base),
	m_text(std::move(that.m_text))
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::log_builder::wrapped_builder::validity_check(validity_checker &) const
{
}

// Gives the caller the device and text themselves, not a function of offset, data and mask.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
std::pair<device_t &, std::string> devcb_write<Input, DefaultMask>::log_builder::wrapped_builder::build()
{
	this->built();
	// The pair type is spelled out because make_pair would drop the reference and try to copy the
	// device.
	return std::pair<device_t &, std::string>(m_base, std::move(m_text));
}

// delegate_builder

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
template <typename Sig>
devcb_write<Input, DefaultMask>::delegate_builder<Sig>::delegate_builder(devcb_write &target, bool append, delegate_t &&delegate) :
	builder_base(target, append),
	emu::detail::devcb::transform<T, delegate_builder>(T(DefaultMask)),
	m_delegate(std::move(delegate))
{
}

// Copies the delegate together with the mask settings; resolution still lies ahead for the copy.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
template <typename Sig>
devcb_write<Input, DefaultMask>::delegate_builder<Sig>::delegate_builder(delegate_builder &&that) noexcept :
	builder_base(std::move(that)),
	emu::detail::devcb::transform<T, delegate_builder>(that),
	m_delegate(that.m_delegate)
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
template <typename Sig>
devcb_write<Input, DefaultMask>::delegate_builder<Sig>::~delegate_builder()
{
	// Stores the delegate unresolved, so its object may be created after the binding is written.
	this->template register_creator<delegate_builder>();
}

namespace {

// Shared by the plain and the wrapped builder, and a template because each handler signature has a
// delegate type of its own.
template <typename Delegate>
void check_write_delegate(const Delegate &delegate)
{
	const char *const tag = delegate.finder_tag();
	// A delegate without a tag has nothing to search for in the device tree.
	if (!tag)
		return;
	if (!find_device(delegate.base(), tag))
		osd_printf_error("Write callback bound to non-existent object tag %s (%s)\n", delegate.base().subtag(tag), delegate.name());
}

} // anonymous namespace

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
template <typename Sig>
void devcb_write<Input, DefaultMask>::delegate_builder<Sig>::validity_check(validity_checker &) const
{
	// The delegate's base device is the starting point of the search, not the callback's owner.
	check_write_delegate(m_delegate);
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
template <typename Sig>
typename devcb_write<Input, DefaultMask>::func_t devcb_write<Input, DefaultMask>::delegate_builder<Sig>::build()
{
	using member_mask = std::make_unsigned_t<member_data>;
	// Decides between the calls with offset, data and mask, with offset and data, and with data
	// alone.
	constexpr int args = emu::detail::devcb::write_member<Sig>::args;
	// a line widened to 64 bits keeps its sign
	constexpr bool sign_extend = std::is_same_v<Input, int> && (sizeof(member_data) == 8);

	this->built();
	// Resolved before it is copied into the function, so each write calls an object that has
	// already been found.
	m_delegate.resolve();
	const T k = this->m_mask;
	const T x = this->m_exor & k;
	// Order of work on each write: apply exclusive-or and mask at full width, convert to the
	// handler's data type, then call with as many arguments as it takes.
	return [f = m_delegate, x, k] (std::uint32_t offset, Input data, mask_t mem_mask)
	{
		// Data goes through mask_t first so that a negative int does not spread its sign into T.
		// On a line with mask 1 and exclusive-or 1, a write of 1 arrives as 0.
		const mask_t value = mask_t((T(mask_t(data)) ^ x) & k);
		member_data d;
		// With a mask of 0xffffffff, a line value of -1 reaches a 64-bit handler as -1 and not as
		// 0xffffffff. In the other case a narrower handler gets the low bits: 0x1234 arrives at an
		// 8-bit one as 0x34.
		if constexpr (sign_extend)
			d = member_data(std::int64_t(std::int32_t(value)));
		else
			d = member_data(member_mask(value));
		// Only the three-argument form receives a mask, limited to this binding's bits and
		// narrowed to the handler's width.
		if constexpr (args == 3)
			f(offset, d, member_data(member_mask(mask_t(T(mem_mask) & k))));
		else if constexpr (args == 2)
			f(offset, d);
		else
			f(d);
	};
}

// Passes on the delegate without the mask and exclusive-or settings, which are not part of this
// type.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
template <typename Sig>
devcb_write<Input, DefaultMask>::delegate_builder<Sig>::wrapped_builder::wrapped_builder(delegate_builder &&that) :
	builder_base(std::move(that)),
	m_delegate(that.m_delegate)
{
}

// The source's flags change while its delegate stays as it was.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
template <typename Sig>
devcb_write<Input, DefaultMask>::delegate_builder<Sig>::wrapped_builder::wrapped_builder(wrapped_builder &&that) noexcept :
	builder_base(std::move(that)),
	m_delegate(that.m_delegate)
{
}

// Repeats the tag check, since the plain builder this came from is consumed and no longer stored
// to do it.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
template <typename Sig>
void devcb_write<Input, DefaultMask>::delegate_builder<Sig>::wrapped_builder::validity_check(validity_checker &) const
{
	check_write_delegate(m_delegate);
}

// Returns the delegate by value after resolving it, so the caller's copy does not depend on this
// builder.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
template <typename Sig>
typename devcb_write<Input, DefaultMask>::template delegate_builder<Sig>::delegate_t devcb_write<Input, DefaultMask>::delegate_builder<Sig>::wrapped_builder::build()
{
	this->built();
	// Comes before the return so that the copy handed out already has its object.
	m_delegate.resolve();
	return m_delegate;
}


// I/O ports

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::ioport_builder::ioport_builder(devcb_write &target, bool append, device_t &base, std::string &&tag) :
	builder_base(target, append),
	emu::detail::devcb::transform<wide_t, ioport_builder>(DefaultMask),
	m_base(base),
	m_tag(std::move(tag))
{
}

// Carries the tag over unresolved; the port is still searched for later.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::ioport_builder::ioport_builder(ioport_builder &&that) noexcept :
	builder_base(std::move(that)),
	emu::detail::devcb::transform<wide_t, ioport_builder>(that),
	m_base(that.m_base),
	m_tag(std::move(that.m_tag))
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::ioport_builder::~ioport_builder()
{
	// From here on the creator owns the tag string.
	this->template register_creator<ioport_builder>();
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::ioport_builder::validity_check(validity_checker &) const
{
	// ports exist only in the running machine; a missing one is found at resolution
}

namespace {

// Returns a reference, so both callers get a port that exists or an exception that names the tag
// and device.
ioport_port &find_write_port(device_t &base, const std::string &tag)
{
	ioport_port *const port = base.ioport(tag);
	if (!port)
		throw emu_fatalerror("Write callback bound to non-existent I/O port %s of device %s (%s)\n", tag, base.tag(), base.name());
	return *port;
}

} // anonymous namespace

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
typename devcb_write<Input, DefaultMask>::func_t devcb_write<Input, DefaultMask>::ioport_builder::build()
{
	this->built();
	// Looked up once at resolution. The function keeps the address, so the port has to stay in
	// place as long as the callback is used.
	ioport_port *const port = &find_write_port(m_base, m_tag);
	const wide_t k = this->m_mask;
	// The masked exclusive-or value can only flip bits that the mask lets through.
	const wide_t x = this->m_exor & k;
	// The caller's memory mask is ignored. A 64-bit write of 0x100000002 under a full mask stores
	// 2 in the port.
	return [port, x, k] (std::uint32_t, Input data, mask_t)
	{
		// the whole output value is replaced; a 64-bit value gives its low half
		port->write(std::uint32_t((wide_t(mask_t(data)) ^ x) & k), 0xffffffffU);
	};
}

// Leaves the original builder consumed, so only the wrapping binding will write to the port.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::ioport_builder::wrapped_builder::wrapped_builder(ioport_builder &&that) :
	builder_base(std::move(that)),
	m_base(that.m_base),
	m_tag(std::move(that.m_tag))
{
}

// Keeps base and tag together, as the tag means nothing without the device it is relative to.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::ioport_builder::wrapped_builder::wrapped_builder(wrapped_builder &&that) noexcept :
	builder_base(std::move(that)),
	m_base(that.m_base),
	m_tag(std::move(that.m_tag))
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::ioport_builder::wrapped_builder::validity_check(validity_checker &) const
{
}

// Gives the port itself; the value written to it is up to the caller.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
ioport_port &devcb_write<Input, DefaultMask>::ioport_builder::wrapped_builder::build()
{
	this->built();
	// Throws when the port is missing, just as a direct binding does.
	return find_write_port(m_base, m_tag);
}


// memory banks

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::membank_builder::membank_builder(devcb_write &target, bool append, device_t &base, std::string &&tag) :
	builder_base(target, append),
	emu::detail::devcb::transform<wide_t, membank_builder>(DefaultMask),
	m_base(base),
	m_tag(std::move(tag))
{
}

// The bank's tag moves along with its base device; no bank is touched yet.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::membank_builder::membank_builder(membank_builder &&that) noexcept :
	builder_base(std::move(that)),
	emu::detail::devcb::transform<wide_t, membank_builder>(that),
	m_base(that.m_base),
	m_tag(std::move(that.m_tag))
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::membank_builder::~membank_builder()
{
	// The stored copy is what later finds the bank.
	this->template register_creator<membank_builder>();
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::membank_builder::validity_check(validity_checker &) const
{
	// banks exist only in the running machine; a missing one is found at resolution
}

namespace {

// Turns a missing bank into a fatal error at resolution, before any write could use a null
// pointer.
memory_bank &find_write_bank(device_t &base, const std::string &tag)
{
	memory_bank *const bank = base.membank(tag);
	if (!bank)
		throw emu_fatalerror("Write callback bound to non-existent memory bank %s of device %s (%s)\n", tag, base.tag(), base.name());
	return *bank;
}

} // anonymous namespace

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
typename devcb_write<Input, DefaultMask>::func_t devcb_write<Input, DefaultMask>::membank_builder::build()
{
	this->built();
	// Found once and kept as a pointer, so a write costs no lookup.
	memory_bank *const bank = &find_write_bank(m_base, m_tag);
	// The mask picks the bank bits out of a register: with mask 0x03, a write of 0x0e selects
	// entry 2.
	const wide_t k = this->m_mask;
	const wide_t x = this->m_exor & k;
	return [bank, x, k] (std::uint32_t, Input data, mask_t)
	{
		// the bank itself rejects entries it does not hold; 64 bits give the low half
		bank->set_entry(int(std::uint32_t((wide_t(mask_t(data)) ^ x) & k)));
	};
}

// Takes over base and tag and disarms the plain builder, which would otherwise also switch the
// bank.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::membank_builder::wrapped_builder::wrapped_builder(membank_builder &&that) :
	builder_base(std::move(that)),
	m_base(that.m_base),
	m_tag(std::move(that.m_tag))
{
}

// The moved-from object is left with its flags set and its tag given up.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::membank_builder::wrapped_builder::wrapped_builder(wrapped_builder &&that) noexcept :
	builder_base(std::move(that)),
	m_base(that.m_base),
	m_tag(std::move(that.m_tag))
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::membank_builder::wrapped_builder::validity_check(validity_checker &) const
{
}

// Hands out the bank, leaving the choice of entry to the caller.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
memory_bank &devcb_write<Input, DefaultMask>::membank_builder::wrapped_builder::build()
{
	this->built();
	return find_write_bank(m_base, m_tag);
}


// named outputs

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::output_builder::output_builder(devcb_write &target, bool append, device_t &base, std::string &&tag) :
	builder_base(target, append),
	emu::detail::devcb::transform<wide_t, output_builder>(DefaultMask),
	m_base(base),
	m_tag(std::move(tag))
{
}

// The name moves on; the output item is not created by moving builders around.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::output_builder::output_builder(output_builder &&that) noexcept :
	builder_base(std::move(that)),
	emu::detail::devcb::transform<wide_t, output_builder>(that),
	m_base(that.m_base),
	m_tag(std::move(that.m_tag))
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::output_builder::~output_builder()
{
	// The item itself is not created until the callback is resolved.
	this->template register_creator<output_builder>();
}

// An output that does not exist yet is created on resolution, so an unknown name is not a problem
// to report.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::output_builder::validity_check(validity_checker &) const
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
typename devcb_write<Input, DefaultMask>::func_t devcb_write<Input, DefaultMask>::output_builder::build()
{
	this->built();
	// an item made here starts at 0 and tells nobody; an existing one keeps its value
	output_manager::output_item *const item = &m_base.machine().output().find_or_create_item(m_tag, 0);
	const wide_t k = this->m_mask;
	const wide_t x = this->m_exor & k;
	// Keeps the item's address, so writes skip the search by name.
	return [item, x, k] (std::uint32_t, Input data, mask_t)
	{
		// Takes the low 32 bits and reads them as signed: a 32-bit write of 0xffffffff becomes -1.
		const std::int32_t value = std::int32_t(std::uint32_t((wide_t(mask_t(data)) ^ x) & k));
		// Only changes are announced. Starting from 0, the writes 0, 1, 1, 0 notify twice.
		if (value != item->get())
			item->notify(value);
	};
}

// Moves the name to the wrapping binding and keeps the plain one from registering.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::output_builder::wrapped_builder::wrapped_builder(output_builder &&that) :
	builder_base(std::move(that)),
	m_base(that.m_base),
	m_tag(std::move(that.m_tag))
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::output_builder::wrapped_builder::wrapped_builder(wrapped_builder &&that) noexcept :
	builder_base(std::move(that)),
	m_base(that.m_base),
	m_tag(std::move(that.m_tag))
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::output_builder::wrapped_builder::validity_check(validity_checker &) const
{
}

// Finds the same item a direct binding of this name would use, creating it at 0 if there is none.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
output_manager::output_item &devcb_write<Input, DefaultMask>::output_builder::wrapped_builder::build()
{
	this->built();
	return m_base.machine().output().find_or_create_item(m_tag, 0);
}


// input lines

namespace {

// Valid lines run from 0 to MAX_INPUT_LINES - 1; negative numbers need the first test as the type
// is signed.
bool line_in_range(int line) noexcept
{
	return line >= 0 && line < MAX_INPUT_LINES;
}

// Reports what stops a binding to an input line; false when there is such a problem.
bool check_inputline(device_t &base, const char *tag, device_execute_interface *execute, int line)
{
	// A binding made from an interface already has its target, so the search by tag is skipped.
	// The pointer is a local copy here: checking stores nothing in the builder.
	if (!execute)
	{
		device_t *const found = find_device(base, tag);
		if (!found)
		{
			osd_printf_error("Write callback bound to non-existent object tag %s\n", tag ? tag : "");
			return false;
		}
		// A cross-cast from the device to one of its interfaces, which gives null when the device
		// has none of that kind.
		execute = dynamic_cast<device_execute_interface *>(found);
		if (!execute)
		{
			osd_printf_error("Write callback bound to device %s (%s) that does not implement device_execute_interface\n", found->tag(), found->name());
			return false;
		}
	}
	// Comes last because the message needs the device found above.
	if (!line_in_range(line))
	{
		osd_printf_error("Write callback bound to invalid input line %d of device %s\n", line, execute->device().tag());
		return false;
	}
	return true;
}

// Finds the target once, caching its interface; fatal when it is missing.
device_execute_interface::device_input &find_inputline(device_t &base, const char *tag, device_execute_interface *&execute, int line)
{
	// The pointer is a reference to the builder's own member, so what is found here stays
	// available to the caller afterwards.
	if (!execute)
	{
		device_t *const found = find_device(base, tag);
		if (!found)
			throw emu_fatalerror("Write callback bound to non-existent object tag %s\n", tag ? tag : "");
		// Stored even before the test below, which throws if the device cannot execute.
		execute = dynamic_cast<device_execute_interface *>(found);
		if (!execute)
			throw emu_fatalerror("Write callback bound to device %s (%s) that does not implement device_execute_interface\n", found->tag(), found->name());
	}
	// The line number is checked before it is used to fetch the input.
	if (!line_in_range(line))
		throw emu_fatalerror("Write callback bound to invalid input line %d of device %s\n", line, execute->device().tag());
	return *execute->input_line(line);
}

} // anonymous namespace

// The mask starts at 1 whatever the callback's width, so by default only bit 0 of the data drives
// the line. The tag is kept as a pointer, so its text must last until resolution.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::inputline_builder::inputline_builder(devcb_write &target, bool append, device_t &base, const char *tag, int line) :
	builder_base(target, append),
	emu::detail::devcb::transform<wide_t, inputline_builder>(1),
	m_base(base),
	m_tag(tag),
	m_execute(nullptr),
	m_line(line)
{
}

// Starts with a known target: base and tag come from that device, and the lookup by tag is
// skipped.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::inputline_builder::inputline_builder(devcb_write &target, bool append, device_execute_interface &execute, int line) :
	builder_base(target, append),
	emu::detail::devcb::transform<wide_t, inputline_builder>(1),
	m_base(execute.device()),
	m_tag(execute.device().tag()),
	m_execute(&execute),
	m_line(line)
{
}

// Copies the interface pointer too, so a target that is already known stays known.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::inputline_builder::inputline_builder(inputline_builder &&that) noexcept :
	builder_base(std::move(that)),
	emu::detail::devcb::transform<wide_t, inputline_builder>(that),
	m_base(that.m_base),
	m_tag(that.m_tag),
	m_execute(that.m_execute),
	m_line(that.m_line)
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::inputline_builder::~inputline_builder()
{
	// Stores line number and target together; neither has been checked at this point.
	this->template register_creator<inputline_builder>();
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::inputline_builder::validity_check(validity_checker &) const
{
	// The result is not needed, since the problems have been reported by then.
	check_inputline(m_base, m_tag, m_execute, m_line);
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
typename devcb_write<Input, DefaultMask>::func_t devcb_write<Input, DefaultMask>::inputline_builder::build()
{
	this->built();
	// Finding the input here makes a wrong tag, device type or line number fail at resolution and
	// not at the first write.
	device_execute_interface::device_input *const input = &find_inputline(m_base, m_tag, m_execute, m_line);
	const wide_t k = this->m_mask;
	const wide_t x = this->m_exor & k;
	return [input, x, k] (std::uint32_t, Input data, mask_t)
	{
		// With the starting mask of 1, data 0x03 gives state 1 and 0x02 gives 0; an exclusive-or
		// of 1 inverts the line.
		const wide_t state = (wide_t(mask_t(data)) ^ x) & k;
		input->set_state_synced(int(std::uint32_t(state)), device_execute_interface::USE_STORED_VECTOR);
	};
}

// Copies the target and marks the plain builder consumed, so the line is driven from one binding
// only.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::inputline_builder::wrapped_builder::wrapped_builder(inputline_builder &&that) :
	builder_base(std::move(that)),
	m_base(that.m_base),
	m_tag(that.m_tag),
	m_execute(that.m_execute),
	m_line(that.m_line)
{
}

// The interface pointer may still be null here; it is filled in by build().
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::inputline_builder::wrapped_builder::wrapped_builder(wrapped_builder &&that) noexcept :
	builder_base(std::move(that)),
	m_base(that.m_base),
	m_tag(that.m_tag),
	m_execute(that.m_execute),
	m_line(that.m_line)
{
}

// Lets a wrapped binding report the same three problems as a direct one: an unknown tag, a device
// that does not execute, or a bad line.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::inputline_builder::wrapped_builder::validity_check(validity_checker &) const
{
	check_inputline(m_base, m_tag, m_execute, m_line);
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
std::pair<device_execute_interface &, int> devcb_write<Input, DefaultMask>::inputline_builder::wrapped_builder::build()
{
	this->built();
	// Called for its side effects: it checks the line and fills m_execute. Without it, a binding
	// made by tag would dereference a null pointer below.
	find_inputline(m_base, m_tag, m_execute, m_line);
	// Naming the pair type keeps the interface a reference; the caller gets the line as a number.
	return std::pair<device_execute_interface &, int>(*m_execute, m_line);
}

// Sets the line to a fixed value when triggered. The mask starts at the full default, not at 1,
// because any data bit within it may be the trigger.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::latched_inputline_builder::latched_inputline_builder(devcb_write &target, bool append, device_t &base, const char *tag, int line, int value) :
	builder_base(target, append),
	emu::detail::devcb::transform<mask_t, latched_inputline_builder>(DefaultMask),
	m_base(base),
	m_tag(tag),
	m_execute(nullptr),
	m_line(line),
	m_value(value)
{
}

// The same trigger for a device that is already known, which spares the search.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::latched_inputline_builder::latched_inputline_builder(devcb_write &target, bool append, device_execute_interface &execute, int line, int value) :
	builder_base(target, append),
	emu::detail::devcb::transform<mask_t, latched_inputline_builder>(DefaultMask),
	m_base(execute.device()),
	m_tag(execute.device().tag()),
	m_execute(&execute),
	m_line(line),
	m_value(value)
{
}

// Brings the fixed value along with the target and line.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::latched_inputline_builder::latched_inputline_builder(latched_inputline_builder &&that) noexcept :
	builder_base(std::move(that)),
	emu::detail::devcb::transform<mask_t, latched_inputline_builder>(that),
	m_base(that.m_base),
	m_tag(that.m_tag),
	m_execute(that.m_execute),
	m_line(that.m_line),
	m_value(that.m_value)
{
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::latched_inputline_builder::~latched_inputline_builder()
{
	// The stored builder keeps the value to send, which the written data never replaces.
	this->template register_creator<latched_inputline_builder>();
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::latched_inputline_builder::validity_check(validity_checker &) const
{
	// Covers the target and the line number; the value to send is not checked.
	check_inputline(m_base, m_tag, m_execute, m_line);
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
typename devcb_write<Input, DefaultMask>::func_t devcb_write<Input, DefaultMask>::latched_inputline_builder::build()
{
	this->built();
	device_execute_interface::device_input *const input = &find_inputline(m_base, m_tag, m_execute, m_line);
	const mask_t k = this->m_mask;
	const mask_t x = this->m_exor & k;
	// Copied into a local variable because capturing the member would capture the builder itself,
	// which is gone after resolution.
	const int value = m_value;
	return [input, value, x, k] (std::uint32_t, Input data, mask_t)
	{
		// The data only decides whether to act. A write of 0x10 sends the fixed value, while 0x00
		// leaves the line as it is, so this binding does not clear the line again by itself. With
		// an 8-bit exclusive-or of 0xff, only 0xff does nothing.
		if ((mask_t(data) ^ x) & k)
			input->set_state_synced(value, device_execute_interface::USE_STORED_VECTOR);
	};
}

// Line, value and target pass to the wrapping binding, and the plain one will no longer register.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::latched_inputline_builder::wrapped_builder::wrapped_builder(latched_inputline_builder &&that) :
	builder_base(std::move(that)),
	m_base(that.m_base),
	m_tag(that.m_tag),
	m_execute(that.m_execute),
	m_line(that.m_line),
	m_value(that.m_value)
{
}

// Transfers the pending registration state along with the latch settings.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::latched_inputline_builder::wrapped_builder::wrapped_builder(wrapped_builder &&that) noexcept :
	builder_base(std::move(that)),
	m_base(that.m_base),
	m_tag(that.m_tag),
	m_execute(that.m_execute),
	m_line(that.m_line),
	m_value(that.m_value)
{
}

// A wrong target is reported even though the latch is reached through another builder.
template <typename Input, std::make_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::latched_inputline_builder::wrapped_builder::validity_check(validity_checker &) const
{
	check_inputline(m_base, m_tag, m_execute, m_line);
}

template <typename Input, std::make_unsigned_t<Input> DefaultMask>
std::tuple<device_execute_interface &, int, int> devcb_write<Input, DefaultMask>::latched_inputline_builder::wrapped_builder::build()
{
	this->built();
	// Fills m_execute for bindings made by tag, which the dereference on the next line relies on.
	find_inputline(m_base, m_tag, m_execute, m_line);
	// The tuple holds the interface by reference, followed by the line and the value to send.
	return std::tuple<device_execute_interface &, int, int>(*m_execute, m_line, m_value);
}


//**************************************************************************
//  INSTANTIATIONS
//**************************************************************************

#define DEVCB_READ_SIGNATURES(CB) \
	template class CB::delegate_builder<std::uint8_t (std::uint32_t, std::uint8_t)>; \
	template class CB::delegate_builder<std::uint16_t (std::uint32_t, std::uint16_t)>; \
	template class CB::delegate_builder<std::uint32_t (std::uint32_t, std::uint32_t)>; \
	template class CB::delegate_builder<std::uint64_t (std::uint32_t, std::uint64_t)>; \
	template class CB::delegate_builder<std::uint8_t (std::uint32_t)>; \
	template class CB::delegate_builder<std::uint16_t (std::uint32_t)>; \
	template class CB::delegate_builder<std::uint32_t (std::uint32_t)>; \
	template class CB::delegate_builder<std::uint64_t (std::uint32_t)>; \
	template class CB::delegate_builder<std::uint8_t ()>; \
	template class CB::delegate_builder<std::uint16_t ()>; \
	template class CB::delegate_builder<std::uint32_t ()>; \
	template class CB::delegate_builder<std::uint64_t ()>; \
	template class CB::delegate_builder<int ()>;

// Thirteen handler signatures: four data widths with offset and mask, with offset, and with data
// alone, plus the int form for lines. A handler with another signature finds no instantiated
// builder to link against.
#define DEVCB_WRITE_SIGNATURES(CB) \
	template class CB::delegate_builder<void (std::uint32_t, std::uint8_t, std::uint8_t)>; \
	template class CB::delegate_builder<void (std::uint32_t, std::uint16_t, std::uint16_t)>; \
	template class CB::delegate_builder<void (std::uint32_t, std::uint32_t, std::uint32_t)>; \
	template class CB::delegate_builder<void (std::uint32_t, std::uint64_t, std::uint64_t)>; \
	template class CB::delegate_builder<void (std::uint32_t, std::uint8_t)>; \
	template class CB::delegate_builder<void (std::uint32_t, std::uint16_t)>; \
	template class CB::delegate_builder<void (std::uint32_t, std::uint32_t)>; \
	template class CB::delegate_builder<void (std::uint32_t, std::uint64_t)>; \
	template class CB::delegate_builder<void (std::uint8_t)>; \
	template class CB::delegate_builder<void (std::uint16_t)>; \
	template class CB::delegate_builder<void (std::uint32_t)>; \
	template class CB::delegate_builder<void (std::uint64_t)>; \
	template class CB::delegate_builder<void (int)>;

// Instantiating the class covers its ordinary members and nested builders. The delegate builders
// are member templates, which this does not include, so they are listed by signature below.
template class devcb_read<std::uint8_t, std::uint8_t(0xff)>;
template class devcb_read<std::uint16_t, std::uint16_t(0xffff)>;
template class devcb_read<std::uint32_t, 0xffffffffU>;
template class devcb_read<std::uint64_t, ~std::uint64_t(0)>;
// A line callback carries an int and uses bit 0 by default, where the others use their full width.
template class devcb_read<int, 1U>;

// Each width is paired with every signature, so an 8-bit callback can be bound to a 64-bit handler
// and the other way round.
DEVCB_READ_SIGNATURES(devcb_read8)
DEVCB_READ_SIGNATURES(devcb_read16)
DEVCB_READ_SIGNATURES(devcb_read32)
DEVCB_READ_SIGNATURES(devcb_read64)
DEVCB_READ_SIGNATURES(devcb_read_line)

template class devcb_write<std::uint8_t, std::uint8_t(0xff)>;
template class devcb_write<std::uint16_t, std::uint16_t(0xffff)>;
template class devcb_write<std::uint32_t, 0xffffffffU>;
template class devcb_write<std::uint64_t, ~std::uint64_t(0)>;
// The write-side line form, again with a default mask of 1. For this int input the delegate
// builder sign-extends when the handler takes 64 bits.
template class devcb_write<int, 1U>;

// As on the read side, the handler's width is independent of the callback's, which gives thirteen
// builders for each of the five widths.
DEVCB_WRITE_SIGNATURES(devcb_write8)
DEVCB_WRITE_SIGNATURES(devcb_write16)
DEVCB_WRITE_SIGNATURES(devcb_write32)
DEVCB_WRITE_SIGNATURES(devcb_write64)
DEVCB_WRITE_SIGNATURES(devcb_write_line)
