// The variants of a memory view: installers whose every install lands in
// the variant's own arrays of the view's two tables, seen by accesses only
// while the view has the variant selected.
#ifndef KIRO_EMU_MEMORY_MVIEW_H
#define KIRO_EMU_MEMORY_MVIEW_H

#include "emu/memory/address_map.h"
#include "emu/memory/aspace.h"
#include "emu/memory/emumem.h"

#include <memory>
#include <string>

// What every variant shares: its view, its own map, its id, the map's
// preparation and the checks that keep installs inside the view's window.
// The concrete forms, one per data width and table depth, are made by
// memory_view::operator[].
class memory_view::memory_view_entry : public address_space_installer
{
public:
	virtual ~memory_view_entry();

	// A new entry of the variant's own map, for chained configuration.
	address_map_entry &operator()(bus_addr_t start, bus_addr_t end);

	memory_view &view() const noexcept { return m_view; }
	address_map *map() const noexcept { return m_map.get(); }
	int id() const noexcept { return m_id; }

	// The view's context, then "name[slot].": unique across the nesting.
	std::string key() const;

	void prepare_map_generic(address_map &map, bool allow_alloc);
	void prepare_device_map(address_map &map) { prepare_map_generic(map, false); }
	// The variant's own map (submaps imported first) when none is given.
	virtual void populate_from_map(address_map *map = nullptr);

	// The installer's checks, then the view's window.
	void check_range_address(const char *function, bus_addr_t addrstart, bus_addr_t addrend) const;
	void check_range_optimize_mirror(const char *function, bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmirror, bus_addr_t &nstart,
			bus_addr_t &nend, bus_addr_t &nmask, bus_addr_t &nmirror) const;
	void check_range_optimize_all(const char *function, int width, bus_addr_t addrstart, bus_addr_t addrend, bus_addr_t addrmask, bus_addr_t addrmirror,
			bus_addr_t addrselect, std::uint64_t unitmask, int cswidth, bus_addr_t &nstart, bus_addr_t &nend, bus_addr_t &nmask, bus_addr_t &nmirror,
			std::uint64_t &nunitmask, int &ncswidth) const;

	// The form that fits a configuration; other configurations are refused.
	static std::unique_ptr<memory_view_entry> create(const address_space_config &config, memory_manager &manager, memory_view &view, int id);

protected:
	memory_view_entry(const address_space_config &config, memory_manager &manager, memory_view &view, int id);

	// The view's space, or a fatal error naming the operation when the
	// view is not installed: nothing may be selected or made before that.
	address_space &installed_space(const char *function) const;

	memory_view &m_view;
	std::unique_ptr<address_map> m_map;
	int m_id;
};

namespace emu::detail {

// The variant form of one table depth and data width; each is compiled in
// its own file.
template <int Level, int Width>
std::unique_ptr<memory_view::memory_view_entry> make_view_entry(const address_space_config &config, memory_manager &manager, memory_view &view,
		int id);
extern template std::unique_ptr<memory_view::memory_view_entry> make_view_entry<0, 0>(const address_space_config &, memory_manager &, memory_view &, int);
extern template std::unique_ptr<memory_view::memory_view_entry> make_view_entry<1, 0>(const address_space_config &, memory_manager &, memory_view &, int);
extern template std::unique_ptr<memory_view::memory_view_entry> make_view_entry<0, 1>(const address_space_config &, memory_manager &, memory_view &, int);
extern template std::unique_ptr<memory_view::memory_view_entry> make_view_entry<1, 1>(const address_space_config &, memory_manager &, memory_view &, int);

} // namespace emu::detail

#endif // KIRO_EMU_MEMORY_MVIEW_H
