// Which layout documents a target uses, in which order: the given one,
// artwork files, the built-in layouts, and views generated for the screens.
#include "emu/render/target.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/media/fileio.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/video/palette_interface.h" // complete before the screen's finder
#include "emu/render/internal_layout.h"
#include "emu/render/manager.h"
#include "emu/render/rendlay.h"
#include "emu/video/screen.h"
#include "emu/machine/system_list.h"
#include "host/services/osdcore.h"
#include "util/language.h"
#include "util/files/stream_filters.h"
#include "util/text/strformat.h"
#include "util/files/streams.h"
#include "util/xml.h"

#include <algorithm>
#include <functional>
#include <new>
#include <numeric>

namespace {

// Fills a target's m_filelist with parsed layouts, from the most specific source to the most
// general. Both load_layout_files overloads load the given layout first and, unless singlefile is
// set, go on to load_additional_layout_files, which adds external artwork, built-in layouts and
// last a document generated for the machine's screens. That document is built as an XML tree by
// the add_ helpers and then loaded like any other. Every load ends in the load_layout_file
// overload that takes an XML node, the one place that appends to the list. The proportions kept
// here for each screen shape the generated views.
struct screen_info
{
	explicit screen_info(screen_device &screen) :
		m_screen(screen),
		m_rotated((screen.orientation() & ORIENTATION_SWAP_XY) != 0)
	{
		const auto physical = screen.physical_aspect();
		m_physx = physical.first;
		m_physy = physical.second;

		const rectangle &visarea = screen.visible_area();
		// Negative extents become 0 first, as the conversion to unsigned would turn them into huge
		// sizes.
		const unsigned width = unsigned(std::max<std::int64_t>(visarea.width(), 0));
		const unsigned height = unsigned(std::max<std::int64_t>(visarea.height(), 0));
		const unsigned divisor = std::gcd(width, height);
		// Reduces the pixel size to lowest terms: 320 by 240 has the divisor 80 and gives 4:3. The
		// divisor is 0 only when both extents are 0, and the ratio is then 0:0.
		m_nativex = divisor ? width / divisor : 0;
		m_nativey = divisor ? height / divisor : 0;
		// Both ratios are turned together, so from here on they describe the picture as it is
		// seen: a 4:3 screen on its side counts as 3:4.
		if (m_rotated)
		{
			std::swap(m_physx, m_physy);
			std::swap(m_nativex, m_nativey);
		}
	}

	screen_device &m_screen;
	bool m_rotated;
	unsigned m_physx, m_physy;
	unsigned m_nativex, m_nativey;

	bool square() const noexcept { return m_physx == m_physy; }
	// Scales the screen so that its longer side is 1: 4:3 gives 1 by 0.75, and 3:4 gives 0.75 by
	// 1. Equal sides are taken first, so even 0:0 gives 1 by 1 without a division by zero.
	float unit_width() const noexcept { return (square() || m_physy < m_physx) ? 1.0f : float(m_physx) / float(m_physy); }
	float unit_height() const noexcept { return (square() || m_physy > m_physx) ? 1.0f : float(m_physy) / float(m_physx); }
};

// Callers pass some of these titles on to string_format, so a translation has to keep numbered
// arguments such as %1$u.
std::string view_title(const char *format)
{
	return util::lang_translate("view-name", format);
}

// Running out of memory throws, so the callers can chain these helpers without testing for null.
// The index is the screen's position in the list that load_additional_layout_files collects.
util::xml::data_node &add_screen(util::xml::data_node &view, unsigned index)
{
	util::xml::data_node *const screen = view.add_child("screen", nullptr);
	if (!screen)
		throw std::bad_alloc();
	screen->set_attribute_int("index", index);
	return *screen;
}

util::xml::data_node &add_bounds(util::xml::data_node &screen)
{
	util::xml::data_node *const bounds = screen.add_child("bounds", nullptr);
	if (!bounds)
		throw std::bad_alloc();
	return *bounds;
}

util::xml::data_node &add_view(util::xml::data_node &layout, const std::string &name)
{
	util::xml::data_node *const view = layout.add_child("view", nullptr);
	if (!view)
		throw std::bad_alloc();
	view->set_attribute("name", name.c_str());
	return *view;
}

// a screen from the origin, of the given whole size
void add_plain_screen(util::xml::data_node &view, unsigned index, unsigned width, unsigned height)
{
	util::xml::data_node &bounds = add_bounds(add_screen(view, index));
	bounds.set_attribute_int("x", 0);
	bounds.set_attribute_int("y", 0);
	bounds.set_attribute_int("width", width);
	bounds.set_attribute_int("height", height);
}

// One screen upside down above another, as players sitting opposite see
// them; the width is whole, the heights and the upper y need not be.
void add_cocktail_view(util::xml::data_node &layout, const std::string &title, unsigned upper, float upper_y, float upper_height,
		unsigned lower, unsigned width, float lower_height)
{
	util::xml::data_node &view = add_view(layout, title);
	// With a single screen, upper and lower are the same index and the screen is drawn twice. The
	// lower copy starts at the origin, so the upper one needs a negative y.
	util::xml::data_node &mirrored = add_screen(view, upper);
	util::xml::data_node &mbounds = add_bounds(mirrored);
	mbounds.set_attribute_int("x", 0);
	mbounds.set_attribute_float("y", upper_y);
	mbounds.set_attribute_int("width", width);
	mbounds.set_attribute_float("height", upper_height);
	util::xml::data_node *const orientation = mirrored.add_child("orientation", nullptr);
	if (!orientation)
		throw std::bad_alloc();
	orientation->set_attribute_int("rotate", 180);
	util::xml::data_node &bounds = add_bounds(add_screen(view, lower));
	bounds.set_attribute_int("x", 0);
	bounds.set_attribute_int("y", 0);
	bounds.set_attribute_int("width", width);
	bounds.set_attribute_float("height", lower_height);
}

// A view of screens in cells, rows from the top and columns from the
// left; the rule gives the screen of a cell, or a negative number.
void add_tiled_view(util::xml::data_node &layout, const std::vector<screen_info> &screens, const std::string &title,
		unsigned columns, bool gapless, const std::function<int (unsigned x, unsigned y)> &order)
{
	const unsigned count = unsigned(screens.size());
	// Rounds up, so a last row that is only partly filled still counts: 5 screens in 3 columns
	// take 2 rows. There must be at least one column.
	const unsigned rows = (count + columns - 1) / columns;
	std::vector<float> widths(columns, 0.0f), heights(rows, 0.0f);
	float maxwidth = 0.0f, maxheight = 0.0f;
	// A first pass finds the widest screen of each column and the tallest of each row. The second
	// pass needs these sizes complete before it can centre anything, and the rule must give the
	// same answer for a cell both times.
	for (unsigned y = 0; y < rows; ++y)
	{
		for (unsigned x = 0; x < columns; ++x)
		{
			const int i = order(x, y);
			// Cells past the last screen stay empty: with 5 screens in 3 columns, left to right,
			// the cell at column 2, row 1 asks for screen 5, which does not exist.
			if (i < 0 || unsigned(i) >= count)
				continue;
			widths[x] = std::max(widths[x], screens[unsigned(i)].unit_width());
			heights[y] = std::max(heights[y], screens[unsigned(i)].unit_height());
			maxwidth = std::max(maxwidth, widths[x]);
			maxheight = std::max(maxheight, heights[y]);
		}
	}
	// The gap is one hundredth of the smaller of the greatest width and height. Two 4:3 screens
	// side by side get 0.0075, so the second starts at x = 1.0075.
	const float spacing = gapless ? 0.0f : 0.01f * std::min(maxwidth, maxheight);

	util::xml::data_node &view = add_view(layout, title);
	float ypos = 0.0f;
	for (unsigned y = 0; y < rows; ++y)
	{
		float xpos = 0.0f;
		for (unsigned x = 0; x < columns; ++x)
		{
			const int i = order(x, y);
			if (i >= 0 && unsigned(i) < count)
			{
				const screen_info &info = screens[unsigned(i)];
				util::xml::data_node &bounds = add_bounds(add_screen(view, unsigned(i)));
				// Centres the screen in its cell: one 0.75 wide in a column 1 wide is moved right
				// by 0.125.
				bounds.set_attribute_float("x", xpos + (widths[x] - info.unit_width()) / 2.0f);
				bounds.set_attribute_float("y", ypos + (heights[y] - info.unit_height()) / 2.0f);
				bounds.set_attribute_float("width", info.unit_width());
				bounds.set_attribute_float("height", info.unit_height());
			}
			// Advances for empty cells too, which keeps the columns of all rows in line.
			xpos += widths[x] + spacing;
		}
		ypos += heights[y] + spacing;
	}
}

} // anonymous namespace


void render_target::load_layout_files(const internal_layout *layoutfile, bool singlefile)
{
	const char *const basename = machine().basename().c_str();
	bool have_artwork = false;
	// A given layout that fails to load does not stop the search; it only leaves have_artwork
	// false, which later allows the fallback artwork.
	if (layoutfile)
		have_artwork = load_layout_file(basename, *layoutfile);
	// With singlefile set nothing else is added, neither the built-in layouts nor the generated
	// views, so the list stays empty if the given layout failed or was null.
	if (!singlefile)
		load_additional_layout_files(basename, have_artwork);
}

void render_target::load_layout_files(const util::xml::data_node &rootnode, bool singlefile)
{
	const char *const basename = machine().basename().c_str();
	const bool have_artwork = load_layout_file(machine().root_device(), rootnode, machine().options().value("artpath"), basename);
	if (!singlefile)
		load_additional_layout_files(basename, have_artwork);
}

bool render_target::load_layout_file(device_t &device, const util::xml::data_node &rootnode, const char *searchpath, const char *dirname)
{
	try
	{
		// The layout is constructed before the list grows, so a failed one leaves the list
		// unchanged. Only emu_fatalerror becomes a false result; other exceptions, such as
		// std::bad_alloc, go on to the caller.
		m_filelist.push_back(std::make_unique<layout_file>(device, rootnode, searchpath, dirname));
		return true;
	}
	catch (const emu_fatalerror &err)
	{
		osd_printf_warning("%s\n", err.what());
		return false;
	}
}

bool render_target::load_layout_file(const char *dirname, const internal_layout &layout_data, device_t *device)
{
	if (layout_data.compression_type != 1)
	{
		osd_printf_error("render_target::load_layout_file: unknown compression type %u of a built-in layout\n", layout_data.compression_type);
		return false;
	}

	// Allocates without throwing, so that a lack of memory is reported below and skips only this
	// layout. The extra byte holds the terminator that the XML parser needs, and the size is
	// widened before the addition.
	std::unique_ptr<char[]> text(new (std::nothrow) char[std::size_t(layout_data.decompressed_size) + 1]);
	util::read_stream::ptr inflater;
	if (text)
		inflater = util::zlib_read(util::ram_read(layout_data.data, layout_data.compressed_size), 8192);
	if (!text || !inflater)
	{
		osd_printf_error("render_target::load_layout_file: not enough memory to decompress layout\n");
		return false;
	}

	std::size_t received = 0;
	// One read may deliver less than was asked for, so reading goes on until the declared size is
	// reached. No data without an error means the stream ended early; the short text is still
	// given to the parser.
	while (received < layout_data.decompressed_size)
	{
		std::size_t actual = 0;
		const std::error_condition err = inflater->read(text.get() + received, layout_data.decompressed_size - received, actual);
		received += actual;
		if (err)
		{
			osd_printf_error("render_target::load_layout_file: error decompressing layout (%s:%d %s)\n", err.category().name(), err.value(), err.message());
			return false;
		}
		if (!actual)
		{
			osd_printf_warning("render_target::load_layout_file: expected %u bytes of decompressed data but only got %u\n",
					layout_data.decompressed_size, unsigned(received));
			break;
		}
	}
	// The terminator goes after the bytes that really arrived, not at the declared size, so the
	// parser never reaches unset memory.
	text[received] = '\0';

	util::xml::file::ptr rootnode = util::xml::file::string_read(text.get(), nullptr);
	// Without a device the layout belongs to the root device. The warning below covers both text
	// that is not XML and XML that the layout constructor refused.
	if (!rootnode || !load_layout_file(device ? *device : machine().root_device(), *rootnode, machine().options().value("artpath"), dirname))
	{
		osd_printf_warning("render_target::load_layout_file: Improperly formatted XML string, ignoring\n");
		return false;
	}
	return true;
}

bool render_target::load_layout_file(const char *dirname, const char *filename)
{
	std::string fname;
	// With a directory "abc" and the name "default" this gives "abc/default.lay".
	if (dirname)
		fname.append(dirname).append("/");
	fname.append(filename).append(".lay");

	emu_file layoutfile(machine().options().value("artpath"), OPEN_FLAG_READ);
	layoutfile.set_restrict_to_media_path(1);
	bool result = false;
	// Goes through every match along the art path, not just the first, and loads each one. The
	// result is true once at least one of them loaded; a bad file is reported and skipped.
	for (std::error_condition filerr = layoutfile.open(fname); !filerr; filerr = layoutfile.open_next())
	{
		util::xml::parse_error parseerr;
		util::xml::parse_options parseopt;
		parseopt.error = &parseerr;
		util::xml::file::ptr rootnode = util::xml::file::read(layoutfile.core_file(), &parseopt);
		if (rootnode)
		{
			const std::string &path = layoutfile.fullpath();
			const std::size_t slash = path.find_last_of('/');
			// Keeps the trailing slash: "/art/abc/default.lay" gives "/art/abc/". The directory
			// where the file was found is handed on in place of a search path, which is null here.
			const std::string dir = (slash != std::string::npos) ? path.substr(0, slash + 1) : std::string();
			if (load_layout_file(machine().root_device(), *rootnode, nullptr, dir.c_str()))
				result = true;
			else
				osd_printf_warning("Improperly formatted XML layout file '%s', ignoring\n", filename);
		}
		else if (parseerr.message)
		{
			osd_printf_warning("Error parsing XML layout file '%s' at line %d column %d: %s, ignoring\n", filename, parseerr.line, parseerr.column, parseerr.message);
		}
		else
		{
			osd_printf_warning("Error parsing XML layout file '%s', ignorning\n", filename);
		}
	}
	return result;
}

void render_target::load_additional_layout_files(const char *basename, bool have_artwork)
{
	m_external_artwork = false;
	emu_options &options = machine().options();
	// Tries the file named after its directory and turns to "default" only when that one did not
	// load.
	const auto load_own_or_default = [this] (const char *dir)
	{
		return load_layout_file(dir, dir) || load_layout_file(dir, "default");
	};

	const std::string override_art = options.value("override_artwork");
	// An override replaces the artwork search, the built-in layouts and the fallback, but only if
	// it loads; otherwise the usual search runs. The generated views further down are added either
	// way.
	if (!override_art.empty() && load_own_or_default(override_art.c_str()))
	{
		m_external_artwork = true;
	}
	else
	{
		const game_driver &system = machine().system();
		// This looks in the directory of the machine's base name for a file with the system's own
		// name, then for "default".
		if (load_layout_file(basename, system.name) || load_layout_file(basename, "default"))
			m_external_artwork = true;

		if (system.default_layout)
			load_layout_file(nullptr, *system.default_layout, nullptr);
		// Each layout is tied to the device its tag names; an empty tag or ":" means the root. A
		// tag without a device is passed over silently.
		for (const auto &entry : machine().config().default_layouts())
		{
			const std::string_view tag(entry.first);
			device_t *const device = (tag.empty() || tag == ":") ? &machine().root_device() : machine().root_device().subdevice(tag);
			if (device)
				load_layout_file(nullptr, *entry.second, device);
		}

		// parents, while nothing external was found or the parent is a BIOS
		// a chain longer than the system list would be a loop
		std::size_t steps = 0;
		for (int parent = driver_list::clone(system); parent >= 0 && steps++ < driver_list::total(); parent = driver_list::clone(driver_list::driver(std::size_t(parent))))
		{
			const game_driver &record = driver_list::driver(std::size_t(parent));
			// As soon as external artwork is found the ordinary parents are skipped, but the walk
			// goes on, since a BIOS further up the chain still adds its own.
			if (!m_external_artwork || (record.flags & machine_flags::IS_BIOS_ROOT))
				if (load_own_or_default(record.name))
					m_external_artwork = true;
		}

		const std::string fallback = options.value("fallback_artwork");
		// The fallback is for a machine with neither external artwork nor a given layout that
		// loaded. Loading it does not set m_external_artwork, which stays false.
		if (!m_external_artwork && !have_artwork && !fallback.empty())
			load_own_or_default(fallback.c_str());
	}

	std::vector<screen_info> screens;
	for (screen_device &screen : screen_device_enumerator(machine().root_device(), 255))
		screens.emplace_back(screen);

	// A machine without screens gets no generated views. It needs one usable view from the layouts
	// loaded so far, or else the built-in layout for this case is added; an empty list after that
	// is fatal.
	if (screens.empty())
	{
		bool usable = false;
		for (const auto &file : m_filelist)
			for (const layout_view &view : file->views())
				usable = usable || view_usable(view);
		if (!usable)
			load_layout_file(nullptr, layout_noscreens, nullptr);
		if (m_filelist.empty())
			throw emu_fatalerror("Couldn't parse default layout??");
		return;
	}

	util::xml::file::ptr root = util::xml::file::create();
	util::xml::data_node *const layoutnode = root ? root->add_child("vornlayout", nullptr) : nullptr;
	if (!layoutnode)
		throw emu_fatalerror("Couldn't create XML node??");
	layoutnode->set_attribute_int("version", 2);

	for (unsigned i = 0; i < screens.size(); ++i)
	{
		const screen_info &info = screens[i];
		util::xml::data_node &view = add_view(*layoutnode, util::string_format(view_title("Screen %1$u Standard (%2$u:%3$u)"), i, info.m_physx, info.m_physy));
		add_plain_screen(view, i, info.m_physx, info.m_physy);
	}

	for (unsigned i = 0; i < screens.size(); ++i)
	{
		const screen_info &info = screens[i];
		// No second view when the pixels already have the shape of the screen: 320 by 240 on a 4:3
		// screen adds nothing, 256 by 224 adds an 8:7 view. The numbers are compared, not the
		// quotients, so 8:6 would count as different from 4:3.
		if (info.m_physx == info.m_nativex && info.m_physy == info.m_nativey)
			continue;
		util::xml::data_node &view = add_view(*layoutnode, util::string_format(view_title("Screen %1$u Pixel Aspect (%2$u:%3$u)"), i, info.m_nativex, info.m_nativey));
		add_plain_screen(view, i, info.m_nativex, info.m_nativey);
	}

	if (screens.size() == 1)
	{
		const screen_info &info = screens[0];
		// The upper copy ends one hundredth of the shorter side above the origin. For 4:3 the y is
		// -0.03 - 3 = -3.03, so that copy runs from -3.03 to -0.03.
		const double y = -(0.01 * double(std::min(info.m_physx, info.m_physy))) - double(info.m_physy);
		add_cocktail_view(*layoutnode, view_title("Cocktail"), 0, float(y), float(info.m_physy), 0, info.m_physx, float(info.m_physy));
	}

	// Three or more screens always get tiled views. Two get them only if no usable view loaded so
	// far already shows both, and a single screen never does.
	bool tiled = screens.size() >= 3;
	if (screens.size() == 2)
	{
		tiled = true;
		for (const auto &file : m_filelist)
			for (const layout_view &view : file->views())
				if (view_usable(view) && view.has_screen(screens[0].m_screen) && view.has_screen(screens[1].m_screen))
					tiled = false;
	}

	if (tiled)
	{
		const unsigned count = unsigned(screens.size());
		// As many columns as screens make one row, so the rule can ignore y. The top-to-bottom
		// views below use one column and ignore x in the same way.
		add_tiled_view(*layoutnode, screens, view_title("Left-to-Right"), count, false, [] (unsigned x, unsigned) { return int(x); });
		add_tiled_view(*layoutnode, screens, view_title("Left-to-Right (Gapless)"), count, true, [] (unsigned x, unsigned) { return int(x); });
		add_tiled_view(*layoutnode, screens, view_title("Top-to-Bottom"), 1, false, [] (unsigned, unsigned y) { return int(y); });
		add_tiled_view(*layoutnode, screens, view_title("Top-to-Bottom (Gapless)"), 1, true, [] (unsigned, unsigned y) { return int(y); });

		if (count == 2)
		{
			// Both screens are drawn 1 wide, so these are their heights at that width. Two 4:3
			// screens have 0.75 each; the gap is 0.0075 and the mirrored second screen starts at
			// -0.7575.
			const float h0 = float(screens[0].m_physy) / float(screens[0].m_physx);
			const float h1 = float(screens[1].m_physy) / float(screens[1].m_physx);
			const float minor = std::max(std::min(h0, 1.0f), std::min(h1, 1.0f));
			add_cocktail_view(*layoutnode, view_title("Cocktail"), 1, float(-(0.01 * double(minor)) - double(h1)), h1, 0, 1, h0);
		}
		else
		{
			// Tries grids with a short side of 2, 3 and so on, the long side being just enough to
			// hold all screens, and stops once the long side would be the smaller one. Three
			// screens give only 2 by 2.
			for (unsigned mindim = 2; ; ++mindim)
			{
				const unsigned majdim = (count + mindim - 1) / mindim;
				if (majdim < mindim)
					break;
				const unsigned remainder = count % majdim;
				// Leaves out grids whose last line would be less than about half full. Seven
				// screens keep 4 by 2, with 3 in the last line, but skip 3 by 3, where one screen
				// would stand alone.
				if (remainder != 0 && remainder < (majdim + 1) / 2)
					continue;
				const auto ltr = [majdim] (unsigned x, unsigned y) { return int(x + y * majdim); };
				// Fills each column downwards before the next one starts. With 5 screens and
				// majdim 3, the second column holds screens 3 and 4 and its last cell is empty.
				const auto ttb = [majdim] (unsigned x, unsigned y) { return int(x * majdim + y); };
				add_tiled_view(*layoutnode, screens, util::string_format(view_title("%1$u\xc3\x97%2$u Left-to-Right, Top-to-Bottom"), majdim, mindim), majdim, false, ltr);
				add_tiled_view(*layoutnode, screens, util::string_format(view_title("%1$u\xc3\x97%2$u Left-to-Right, Top-to-Bottom (Gapless)"), majdim, mindim), majdim, true, ltr);
				add_tiled_view(*layoutnode, screens, util::string_format(view_title("%1$u\xc3\x97%2$u Top-to-Bottom, Left-to-Right"), mindim, majdim), mindim, false, ttb);
				add_tiled_view(*layoutnode, screens, util::string_format(view_title("%1$u\xc3\x97%2$u Top-to-Bottom, Left-to-Right (Gapless)"), mindim, majdim), mindim, true, ttb);
			}
		}
	}

	// The generated document comes last in the list, behind the layouts found before it. A failure
	// here is fatal, while the other sources only warn.
	if (!load_layout_file(machine().root_device(), *root, options.value("artpath"), nullptr))
		throw emu_fatalerror("Couldn't parse generated layout??");
}
