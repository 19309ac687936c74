// Passthrough handlers: stand in a table slot in front of the handler that
// served it, and belong to an owner that can take them all out again.
#ifndef KIRO_EMU_MEMORY_HEP_H
#define KIRO_EMU_MEMORY_HEP_H

#include "emu/memory/emumem.h"

#include <unordered_set>

// Groups the passthroughs of one installation so that they can be found and detached together. The
// set is keyed by the common base class, so read and write handlers of different widths can share
// one owner.
class memory_passthrough_handler
{
public:
	explicit memory_passthrough_handler(address_space &space) : m_space(space) {}
	// Bound passthroughs keep a reference to their owner, and a copy would list handlers that name
	// a different object.
	memory_passthrough_handler(const memory_passthrough_handler &) = delete;
	memory_passthrough_handler &operator=(const memory_passthrough_handler &) = delete;

	address_space &space() const noexcept { return m_space; }
	// The bound passthroughs naming this owner; the set holds no references.
	std::unordered_set<handler_entry *> &handlers() noexcept { return m_handlers; }
	const std::unordered_set<handler_entry *> &handlers() const noexcept { return m_handlers; }

	// Called by the bound constructors; the destructors make the matching remove_handler call.
	// Adding twice or removing an absent handler changes nothing.
	void add_handler(handler_entry *handler) { m_handlers.insert(handler); }
	void remove_handler(handler_entry *handler) { m_handlers.erase(handler); }

private:
	address_space &m_space;
	std::unordered_set<handler_entry *> m_handlers;
};

template <int Width, int AddrShift>
class handler_entry_read_passthrough : public handler_entry_read<Width, AddrShift>
{
public:
	using inh = handler_entry_read<Width, AddrShift>;

	// A model: no subhandler, in no set, never placed in a table.
	handler_entry_read_passthrough(address_space *space, memory_passthrough_handler &owner) :
		inh(space, handler_entry::KIND_PASSTHROUGH), m_owner(owner), m_next(nullptr)
	{
	}
	// Binds to a subhandler, which must not be null: it is dereferenced at once to take a
	// reference.
	handler_entry_read_passthrough(address_space *space, memory_passthrough_handler &owner, inh *subhandler);
	~handler_entry_read_passthrough() override;

	void enumerate_references(handler_entry::reflist &refs) const override;
	// Takes out at most one member of the set below this object. The object itself is not tested,
	// so whoever holds the pointer to it has to deal with that case.
	void detach(const std::unordered_set<handler_entry *> &handlers) override;
	// Called on a model to make a bound passthrough of the same concrete type over subhandler;
	// being const, it leaves the model as it is.
	virtual handler_entry_read_passthrough *instantiate(inh *subhandler) const = 0;

	inh *get_subhandler() const noexcept { return m_next; }
	memory_passthrough_handler &owner() const noexcept { return m_owner; }

protected:
	memory_passthrough_handler &m_owner;
	// Null in a model; otherwise it carries one counted reference, which detach moves to another
	// handler when it relinks the chain.
	inh *m_next;
};

template <int Width, int AddrShift>
class handler_entry_write_passthrough : public handler_entry_write<Width, AddrShift>
{
public:
	using inh = handler_entry_write<Width, AddrShift>;

	// Builds a model, as on the read side; the null m_next tells the destructor to skip the owner
	// and the reference.
	handler_entry_write_passthrough(address_space *space, memory_passthrough_handler &owner) :
		inh(space, handler_entry::KIND_PASSTHROUGH), m_owner(owner), m_next(nullptr)
	{
	}
	handler_entry_write_passthrough(address_space *space, memory_passthrough_handler &owner, inh *subhandler);
	~handler_entry_write_passthrough() override;

	void enumerate_references(handler_entry::reflist &refs) const override;
	void detach(const std::unordered_set<handler_entry *> &handlers) override;
	virtual handler_entry_write_passthrough *instantiate(inh *subhandler) const = 0;

	inh *get_subhandler() const noexcept { return m_next; }
	memory_passthrough_handler &owner() const noexcept { return m_owner; }

protected:
	memory_passthrough_handler &m_owner;
	// Follows the same ownership rule as the read side's m_next.
	inh *m_next;
};

extern template class handler_entry_read_passthrough<0, 0>;
extern template class handler_entry_read_passthrough<1, 0>;
extern template class handler_entry_write_passthrough<0, 0>;
extern template class handler_entry_write_passthrough<1, 0>;

#endif // KIRO_EMU_MEMORY_HEP_H
