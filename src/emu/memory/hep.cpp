/*
 * Ties each bound passthrough to its owner's set and to the handler beneath it, and undoes both
 * ties on destruction. A bound object holds one counted reference on its subhandler, while the
 * owner's set holds bare pointers. Detaching walks down a chain of passthroughs and relinks it
 * around a member that is to go, which may destroy that member and so take it out of its owner's
 * set.
 */
#include "emu/memory/hep.h"

namespace {

// One removal per call: the first member met down the chain is bypassed.
template <typename Pass, typename Inh>
void detach_chain(Inh *&next, const std::unordered_set<handler_entry *> &handlers)
{
	// The chain ends at the first handler that is not a passthrough; this test is also what makes
	// the cast below valid.
	if (!next->is_passthrough())
		return;
	Pass *const sub = static_cast<Pass *>(next);
	if (handlers.count(sub))
	{
		Inh *const under = sub->get_subhandler();
		// The order matters: releasing sub may destroy it, and its destructor gives back its own
		// reference on under. Taking ours first keeps under alive throughout.
		under->add_references(1);
		next = under;
		sub->release_reference();
		return;
	}
	// Not a member of the set, so sub stays and the search goes on from its own m_next.
	sub->detach(handlers);
}

} // namespace

template <int Width, int AddrShift>
handler_entry_read_passthrough<Width, AddrShift>::handler_entry_read_passthrough(address_space *space, memory_passthrough_handler &owner, inh *subhandler) :
	inh(space, handler_entry::KIND_PASSTHROUGH), m_owner(owner), m_next(subhandler)
{
	// Registering can throw when the set grows, so it comes before the reference is taken and a
	// failure leaves no count behind.
	m_owner.add_handler(this);
	subhandler->add_references(1);
}

template <int Width, int AddrShift>
handler_entry_read_passthrough<Width, AddrShift>::~handler_entry_read_passthrough()
{
	// A model has a null m_next; it was never registered and holds no reference, so there is
	// nothing to undo.
	if (m_next)
	{
		m_owner.remove_handler(this);
		m_next->release_reference();
	}
}

template <int Width, int AddrShift>
void handler_entry_read_passthrough<Width, AddrShift>::enumerate_references(handler_entry::reflist &refs) const
{
	if (m_next)
		refs.add(m_next);
}

template <int Width, int AddrShift>
void handler_entry_read_passthrough<Width, AddrShift>::detach(const std::unordered_set<handler_entry *> &handlers)
{
	// m_next is passed by reference, so the helper can relink this very object.
	if (m_next)
		detach_chain<handler_entry_read_passthrough>(m_next, handlers);
}

template <int Width, int AddrShift>
handler_entry_write_passthrough<Width, AddrShift>::handler_entry_write_passthrough(address_space *space, memory_passthrough_handler &owner, inh *subhandler) :
	inh(space, handler_entry::KIND_PASSTHROUGH), m_owner(owner), m_next(subhandler)
{
	m_owner.add_handler(this);
	subhandler->add_references(1);
}

template <int Width, int AddrShift>
handler_entry_write_passthrough<Width, AddrShift>::~handler_entry_write_passthrough()
{
	if (m_next)
	{
		// Uses m_owner, so the owner must outlive the passthroughs bound to it.
		m_owner.remove_handler(this);
		m_next->release_reference();
	}
}

template <int Width, int AddrShift>
void handler_entry_write_passthrough<Width, AddrShift>::enumerate_references(handler_entry::reflist &refs) const
{
	if (m_next)
		refs.add(m_next);
}

template <int Width, int AddrShift>
void handler_entry_write_passthrough<Width, AddrShift>::detach(const std::unordered_set<handler_entry *> &handlers)
{
	if (m_next)
		detach_chain<handler_entry_write_passthrough>(m_next, handlers);
}

template class handler_entry_read_passthrough<0, 0>;
template class handler_entry_read_passthrough<1, 0>;
template class handler_entry_write_passthrough<0, 0>;
template class handler_entry_write_passthrough<1, 0>;
