// Member-function pointer resolution and the late-bind error.
#include "util/delegate.h"

binding_type_exception::binding_type_exception(const std::type_info &target_type, const std::type_info &actual_type) :
	m_target_type(&target_type),
	m_actual_type(&actual_type)
{
	m_what = "Error performing late bind of function expecting type ";
	m_what += target_type.name();
	m_what += " to instance of type ";
	m_what += actual_type.name();
}

binding_type_exception::~binding_type_exception() = default;

const char *binding_type_exception::what() const noexcept
{
	return m_what.c_str();
}

namespace util::detail {

namespace {

#if defined(__arm__) || defined(__aarch64__) || defined(__mips__) || defined(__EMSCRIPTEN__)
constexpr bool virtual_flag_in_adjustment = true;
#else
constexpr bool virtual_flag_in_adjustment = false;
#endif

delegate_generic_function vtable_entry(delegate_generic_class *object, std::uintptr_t offset) noexcept
{
	// the first word of a polymorphic object is its virtual-table pointer
	std::uint8_t *vtable;
	std::memcpy(&vtable, object, sizeof(vtable));
	delegate_generic_function result;
	std::memcpy(&result, vtable + offset, sizeof(result));
	return result;
}

} // anonymous namespace

bool delegate_mfp_itanium::isnull() const noexcept
{
	if constexpr (virtual_flag_in_adjustment)
		return !m_function && !(m_this_delta & 1);
	else
		return !m_function;
}

delegate_generic_function delegate_mfp_itanium::convert_to_generic(delegate_generic_class *&object) const noexcept
{
	if constexpr (virtual_flag_in_adjustment)
	{
		object = reinterpret_cast<delegate_generic_class *>(reinterpret_cast<std::uint8_t *>(object) + (m_this_delta >> 1));
		if (!(m_this_delta & 1))
			return reinterpret_cast<delegate_generic_function>(m_function);
		return vtable_entry(object, m_function);
	}
	else
	{
		object = reinterpret_cast<delegate_generic_class *>(reinterpret_cast<std::uint8_t *>(object) + m_this_delta);
		if (!(m_function & 1))
			return reinterpret_cast<delegate_generic_function>(m_function);
		return vtable_entry(object, m_function - 1);
	}
}

delegate_generic_function delegate_mfp_msvc::adjust_this_pointer(delegate_generic_class *&object) const noexcept
{
	std::uint8_t *byteptr = reinterpret_cast<std::uint8_t *>(object);
	if ((m_size == 16) && m_vt_index)
	{
		byteptr += m_vptr_offs;
		std::uint8_t *table;
		std::memcpy(&table, byteptr, sizeof(table));
		int delta;
		std::memcpy(&delta, table + m_vt_index, sizeof(delta));
		byteptr += delta;
	}
	if (m_size > 4)
		byteptr += m_this_delta;
	object = reinterpret_cast<delegate_generic_class *>(byteptr);
	return reinterpret_cast<delegate_generic_function>(m_function);
}

} // namespace util::detail
