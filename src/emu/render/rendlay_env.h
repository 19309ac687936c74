// The variable scopes through which every attribute of a layout document is
// read, the readers of its numbers, bounds, colours and orientations, and
// the errors that layout parsing raises.
#ifndef KIRO_EMU_RENDER_RENDLAY_ENV_H
#define KIRO_EMU_RENDER_RENDLAY_ENV_H

#include "emu/render/primitive.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct NSVGrasterizer;

class device_t;
class running_machine;
class screen_device;

namespace util::xml { class data_node; }

namespace emu::render::detail {

// The document is malformed: the whole document is refused.
class layout_syntax_error : public std::invalid_argument
{
public:
	using std::invalid_argument::invalid_argument;
};

// A view names something the running system lacks: only that view goes.
class layout_reference_error : public std::out_of_range
{
public:
	using std::out_of_range::out_of_range;
};

// A state with its rectangle and the change per state unit towards the next.
struct bounds_step
{
	render_bounds get() const noexcept { return bounds; }

	int state;
	render_bounds bounds;
	render_bounds delta;
};

struct color_step
{
	render_color get() const noexcept { return color; }

	int state;
	render_color color;
	render_color delta;
};

using bounds_vector = std::vector<bounds_step>;
using color_vector = std::vector<color_step>;

// Deltas towards the next step; the last step's delta is zero.
void set_bounds_deltas(bounds_vector &steps) noexcept;
void set_color_deltas(color_vector &steps) noexcept;
// The value at a state: before the first step the first value, past the
// last the last one.
render_bounds interpolate_bounds(const bounds_vector &steps, int state) noexcept;
render_color interpolate_color(const color_vector &steps, int state) noexcept;
render_bounds union_bounds(const render_bounds &a, const render_bounds &b) noexcept;
// Layout-derived floats into integers: saturating, NaN giving 0.
int saturate_int(double value) noexcept;

// A hostile document could nest or repeat without end: these bound it.
constexpr int LAYOUT_MAX_NESTING = 64;
constexpr std::uint64_t LAYOUT_MAX_EXPANSION = 1'000'000;


class layout_environment
{
public:
	class entry
	{
	public:
		entry(std::string_view name, std::string_view text);
		entry(std::string_view name, std::int64_t value);
		entry(std::string_view name, std::string_view start, std::int64_t increment, int shift);
		entry(std::string_view name, std::string_view start, double increment, int shift);

		const std::string &name() const noexcept { return m_name; }
		bool is_generator() const noexcept { return m_generator; }
		// the value as text, made from a number when only that is current
		std::string_view get_text();
		void set(std::string_view text);
		void increment();

	private:
		std::string m_name;
		std::string m_text;
		std::int64_t m_int = 0, m_int_increment = 0;
		double m_float = 0.0, m_float_increment = 0.0;
		int m_shift = 0;
		bool m_text_valid = false, m_int_valid = false, m_float_valid = false, m_generator = false;
	};

	// the root scope of a document
	layout_environment(device_t &device, const char *searchpath, const char *dirname);
	// a scope inside another; nest counts towards the nesting limit
	explicit layout_environment(layout_environment &next, bool nest = true);
	layout_environment(const layout_environment &) = delete;
	layout_environment &operator=(const layout_environment &) = delete;
	~layout_environment();

	device_t &device() const noexcept { return m_shared->device; }
	running_machine &machine() const;
	bool is_root_device() const;
	const char *search_path() const noexcept { return m_shared->has_searchpath ? m_shared->searchpath.c_str() : nullptr; }
	const char *directory_name() const noexcept { return m_shared->has_dirname ? m_shared->dirname.c_str() : nullptr; }
	// one per document; image components keep a share after the scopes go
	const std::shared_ptr<NSVGrasterizer> &svg_rasterizer() const noexcept { return m_shared->rasterizer; }

	// Replaces "~name~" references to visible variables. The result is the
	// input itself when nothing was replaced, else it lies in this scope's
	// buffer until its next expansion.
	std::string_view expand(std::string_view str);
	std::optional<std::string_view> get_variable_text(std::string_view name);
	entry *find_entry(std::string_view name);
	void set(std::string_view name, std::string_view value);

	std::string parameter_name(const util::xml::data_node &node);
	void set_parameter(const util::xml::data_node &node);
	void set_repeat_parameter(const util::xml::data_node &node, bool init);
	void increment_parameters();

	// attribute readers: the text is expanded first
	std::string_view get_attribute_string(const util::xml::data_node &node, const char *name, std::string_view defvalue = std::string_view());
	int get_attribute_int(const util::xml::data_node &node, const char *name, int defvalue);
	float get_attribute_float(const util::xml::data_node &node, const char *name, float defvalue);
	bool get_attribute_bool(const util::xml::data_node &node, const char *name, bool defvalue);
	static int parse_int(std::string_view str, int defvalue) noexcept;
	void parse_bounds(const util::xml::data_node *node, render_bounds &result);
	render_color parse_color(const util::xml::data_node *node);
	int parse_orientation(const util::xml::data_node *node);

	// Every item, element, component and repeat pass of a document is
	// counted here; past the limit the document is refused.
	void count_expansion(std::uint64_t amount = 1);

private:
	struct shared_state
	{
		device_t &device;
		std::string searchpath, dirname;
		bool has_searchpath, has_dirname;
		std::shared_ptr<NSVGrasterizer> rasterizer;
		std::uint64_t expansion = 0;
	};

	void read_axis(const util::xml::data_node &node, const char *low, const char *high, const char *size, const char *centre, const char *start, float &v0, float &v1);
	entry *find_local(std::string_view name) noexcept;
	std::vector<entry>::iterator lower_bound(std::string_view name) noexcept;
	bool try_insert(std::string_view name, std::string_view value);
	bool try_insert(std::string_view name, std::int64_t value);
	void cache_device_entries();

	std::vector<entry> m_entries;
	std::string m_buffer;
	std::shared_ptr<shared_state> m_shared;
	layout_environment *const m_next;
	int m_depth;
	bool m_cached = false;
};


// A view's scopes: they also hand out the visibility bits of collections.
class view_environment : public layout_environment
{
public:
	view_environment(layout_environment &next, std::string_view name);
	view_environment(view_environment &next, bool visibility);
	~view_environment();

	std::uint32_t visibility_mask() const noexcept { return m_visibility_mask; }
	const std::string &view_name() const noexcept { return m_name; }

private:
	view_environment *const m_next_view;
	const std::string m_name;
	const std::uint32_t m_visibility_mask;
	unsigned m_next_visibility_bit;
};

} // namespace emu::render::detail

#endif // KIRO_EMU_RENDER_RENDLAY_ENV_H
