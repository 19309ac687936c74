// The "video" section of the configuration files: what the user changed
// about each target and each screen, written only where it differs from
// the starting state.
#include "emu/machine/config.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "emu/render/container.h"
#include "emu/render/manager.h"
#include "emu/render/rendlay.h"
#include "emu/render/target.h"
#include "util/xml.h"

#include <cmath>
#include <cstring>

namespace {

// a setting from outside keeps the current value unless it is finite and
// inside the option's range
float read_setting(const util::xml::data_node &node, const char *name, float current, float lo, float hi)
{
	// The current value doubles as the default for the lookup, so a node without the attribute
	// leaves the setting as it was.
	const float value = node.get_attribute_float(name, current);
	// The finite test has to be there because NaN compares false against both bounds and would
	// pass as in range. The bounds themselves are accepted: with 0.1 to 2.0, a value of 2.0 is
	// taken and 2.5 keeps the current one.
	if (!std::isfinite(value) || value < lo || value > hi)
		return current;
	return value;
}

// Without bounds, zero and negative numbers are accepted too; just infinities and NaN are turned
// away. The offsets and stretches of a screen are read this way.
float read_setting(const util::xml::data_node &node, const char *name, float current)
{
	const float value = node.get_attribute_float(name, current);
	return std::isfinite(value) ? value : current;
}

// Only the three exact angles turn anything. Other numbers, such as 45, 360 or -90, give ROT0.
int rotation_orientation(long long degrees)
{
	switch (degrees)
	{
	case 90: return ROT90;
	case 180: return ROT180;
	case 270: return ROT270;
	default: return ROT0;
	}
}

} // anonymous namespace


// Works in two passes. The DEFAULT pass records each visible target's base view, against which
// config_save later compares; the SYSTEM pass applies the stored nodes, and needs a parent node to
// do so.
void render_manager::config_load(config_type cfg_type, config_level cfg_level, const util::xml::data_node *parentnode)
{
	(void)cfg_level;
	if (cfg_type == config_type::DEFAULT)
	{
		// A base view that is already set stays, so a repeated pass cannot replace it with a view
		// chosen in the meantime.
		for (const auto &target : m_targets)
			if (!target->hidden() && !target->m_base_view)
				target->m_base_view = target->current_view();
		return;
	}
	if (cfg_type != config_type::SYSTEM || !parentnode)
		return;

	// This node is handled before the target nodes because render_target::config_load asks
	// is_ui_target() to decide whether the UI container turns as well.
	if (const util::xml::data_node *const uinode = parentnode->get_child("interface"))
	{
		const long long index = uinode->get_attribute_int("target", 0);
		// The range is tested while the index is still a long long. Narrowed first, 4294967296
		// would become 0 and pick the first target.
		if (index >= 0 && index < (1LL << 30))
			if (render_target *const target = target_by_index(int(index)))
				m_ui_target = target;
	}

	for (const util::xml::data_node *targetnode = parentnode->get_child("target"); targetnode; targetnode = targetnode->get_next_sibling("target"))
	{
		// A node without an index reads as -1 and is passed over, as is one whose number matches
		// no target.
		const long long index = targetnode->get_attribute_int("index", -1);
		if (index >= 0 && index < (1LL << 30))
			if (render_target *const target = target_by_index(int(index)))
				target->config_load(targetnode);
	}

	for (const util::xml::data_node *screennode = parentnode->get_child("screen"); screennode; screennode = screennode->get_next_sibling("screen"))
	{
		const long long index = screennode->get_attribute_int("index", -1);
		if (index < 0 || index >= (long long)m_screen_containers.size())
			continue;
		render_container &container = *m_screen_containers[std::size_t(index)];
		// The edits go into a copy that is handed back whole, so fields the node does not carry,
		// such as m_orientation, return unchanged.
		render_container::user_settings settings = container.get_user_settings();
		settings.m_brightness = read_setting(*screennode, "brightness", settings.m_brightness, 0.1f, 2.0f);
		settings.m_contrast = read_setting(*screennode, "contrast", settings.m_contrast, 0.1f, 2.0f);
		settings.m_gamma = read_setting(*screennode, "gamma", settings.m_gamma, 0.1f, 3.0f);
		settings.m_xoffset = read_setting(*screennode, "hoffset", settings.m_xoffset);
		settings.m_xscale = read_setting(*screennode, "hstretch", settings.m_xscale);
		settings.m_yoffset = read_setting(*screennode, "voffset", settings.m_yoffset);
		settings.m_yscale = read_setting(*screennode, "vstretch", settings.m_yscale);
		container.set_user_settings(settings);
	}
}

void render_manager::config_save(config_type cfg_type, util::xml::data_node *parentnode)
{
	if (cfg_type != config_type::SYSTEM || !parentnode)
		return;

	// targets are numbered as loading finds them: hidden ones (the
	// snapshot target) do not count
	int ui_index = -1;
	// Counts through target_by_index until it gives null, so the number stored is the one
	// config_load will look up. It stays -1 when the UI target is not among those found.
	for (int n = 0; render_target *const target = target_by_index(n); ++n)
		if (target == m_ui_target)
			ui_index = n;
	if (m_ui_target && !m_targets.empty() && m_targets.front().get() != m_ui_target && ui_index >= 0)
		if (util::xml::data_node *const uinode = parentnode->add_child("interface", nullptr))
			uinode->set_attribute_int("target", ui_index);

	for (int n = 0; render_target *const target = target_by_index(n); ++n)
	{
		// The node is added before it is known whether the target has anything to store, and
		// deleted again when config_save returns false. The index is set last, so that n stands in
		// place of the number config_save wrote.
		util::xml::data_node *const targetnode = parentnode->add_child("target", nullptr);
		if (targetnode && !target->config_save(*targetnode))
			targetnode->delete_node();
		else if (targetnode)
			targetnode->set_attribute_int("index", n);
	}

	// The picture settings are compared with the options rather than fixed numbers, so a screen
	// that merely follows the options stores nothing. Offsets and stretches are compared with 0
	// and 1.
	emu_options &options = machine().options();
	const float brightness = options.float_value("brightness");
	const float contrast = options.float_value("contrast");
	const float gamma = options.float_value("gamma");
	for (std::size_t index = 0; index < m_screen_containers.size(); ++index)
	{
		util::xml::data_node *const screennode = parentnode->add_child("screen", nullptr);
		if (!screennode)
			continue;
		screennode->set_attribute_int("index", (long long)index);
		const render_container::user_settings &settings = m_screen_containers[index]->get_user_settings();
		bool changed = false;
		// Writes a value only if it differs exactly from its base, and records that in changed.
		// With the option at 1.0, a brightness of 1.2 is written and one of 1.0 is not.
		const auto put = [screennode, &changed] (const char *name, float value, float base)
		{
			if (value != base)
			{
				screennode->set_attribute_float(name, value);
				changed = true;
			}
		};
		put("brightness", settings.m_brightness, brightness);
		put("contrast", settings.m_contrast, contrast);
		put("gamma", settings.m_gamma, gamma);
		put("hoffset", settings.m_xoffset, 0.0f);
		put("hstretch", settings.m_xscale, 1.0f);
		put("voffset", settings.m_yoffset, 0.0f);
		put("vstretch", settings.m_yscale, 1.0f);
		// The index alone is not worth keeping, so a node that gained no setting is removed.
		if (!changed)
			screennode->delete_node();
	}
}


void render_target::config_load(const util::xml::data_node *targetnode)
{
	// Must come before the stored view is applied; otherwise that view would become the base and
	// config_save would see no difference to write. It also runs when there is no node.
	if (!m_base_view)
		m_base_view = current_view();
	if (!targetnode)
		return;

	if (const char *const viewname = targetnode->get_attribute_string("view", nullptr))
	{
		// The first view with the stored name wins. If none of the first 1000 has it, the current
		// view stays.
		for (unsigned i = 0; i < m_views.size() && i < 1000; ++i)
		{
			if (m_views[i].first->name() == viewname)
			{
				set_view(i);
				break;
			}
		}
	}

	// A missing attribute reads as -1, which, like other numbers apart from 0 and 1, leaves the
	// zoom alone.
	const long long zoom = targetnode->get_attribute_int("zoom", -1);
	if (zoom == 0 || zoom == 1)
	{
		set_zoom_to_screen(zoom == 1);
		update_layer_config();
	}

	const long long rotate = targetnode->get_attribute_int("rotate", -1);
	if (rotate != -1)
	{
		const int rotation = rotation_orientation(rotate);
		// The turn is added to the orientation the target already has and does not replace it: 90
		// on a target at ROT90 gives ROT180.
		m_orientation = combine_orientation(rotation, m_orientation);
		if (is_ui_target())
		{
			render_container &ui = m_manager.ui_container();
			render_container::user_settings settings = ui.get_user_settings();
			// The UI container gets the opposite turn, so that it cancels the target's own.
			settings.m_orientation = combine_orientation(reverse_orientation(rotation), settings.m_orientation);
			ui.set_user_settings(settings);
		}
	}

	for (const util::xml::data_node *viewnode = targetnode->get_child("view"); viewnode; viewnode = viewnode->get_next_sibling("view"))
	{
		const char *const name = viewnode->get_attribute_string("name", nullptr);
		if (!name)
			continue;
		for (unsigned i = 0; i < m_views.size(); ++i)
		{
			layout_view &view = *m_views[i].first;
			if (view.name() != name)
				continue;
			const auto &toggles = view.visibility_toggles();
			for (const util::xml::data_node *colnode = viewnode->get_child("collection"); colnode; colnode = colnode->get_next_sibling("collection"))
			{
				const char *const colname = colnode->get_attribute_string("name", nullptr);
				const long long visible = colnode->get_attribute_int("visible", -1);
				if (!colname || visible < 0)
					continue;
				// Toggle t owns bit t of the view's 32-bit mask, hence the limit: a shift by 32 or
				// more is undefined. Hiding toggle 3 clears 0x8 and leaves the other bits alone.
				for (std::size_t t = 0; t < toggles.size() && t < 32; ++t)
				{
					if (toggles[t].name() != colname)
						continue;
					if (visible)
						m_views[i].second |= std::uint32_t(1) << t;
					else
						m_views[i].second &= ~(std::uint32_t(1) << t);
					break;
				}
			}
			// Only the view being shown has to be worked out again after its mask was edited.
			if (i == m_curview)
				recompute_current(true);
			break;
		}
	}
}

// Returns whether something differs from the base state; the index written at the top does not
// count. The caller deletes the node on false.
bool render_target::config_save(util::xml::data_node &targetnode)
{
	bool changed = false;
	targetnode.set_attribute_int("index", index());

	layout_view *const view = current_view();
	if (view && view != m_base_view)
	{
		targetnode.set_attribute("view", view->name().c_str());
		changed = true;
	}

	if (m_layerconfig != m_base_layerconfig)
	{
		targetnode.set_attribute_int("zoom", zoom_to_screen() ? 1 : 0);
		changed = true;
	}

	if (m_orientation != m_base_orientation)
	{
		// Finds the angle by trying each turn on the base orientation, the same combination
		// config_load performs. A base of ROT90 and a current ROT180 store 90.
		int rotate = 0;
		if (m_orientation == combine_orientation(ROT90, m_base_orientation))
			rotate = 90;
		else if (m_orientation == combine_orientation(ROT180, m_base_orientation))
			rotate = 180;
		else if (m_orientation == combine_orientation(ROT270, m_base_orientation))
			rotate = 270;
		targetnode.set_attribute_int("rotate", rotate);
		changed = true;
	}

	for (const auto &entry : m_views)
	{
		const layout_view &v = *entry.first;
		// The exclusive or leaves just the bits the user changed. A mask of 0x5 against a default
		// of 0x7 gives 0x2, so toggle 1 alone is stored, with visible 0.
		const std::uint32_t diff = entry.second ^ v.default_visibility_mask();
		if (!diff)
			continue;
		util::xml::data_node *const viewnode = targetnode.add_child("view", nullptr);
		if (!viewnode)
			continue;
		viewnode->set_attribute("name", v.name().c_str());
		const auto &toggles = v.visibility_toggles();
		for (std::size_t t = 0; t < toggles.size() && t < 32; ++t)
		{
			const std::uint32_t bit = std::uint32_t(1) << t;
			if (!(diff & bit))
				continue;
			if (util::xml::data_node *const colnode = viewnode->add_child("collection", nullptr))
			{
				colnode->set_attribute("name", toggles[t].name().c_str());
				colnode->set_attribute_int("visible", (entry.second & bit) ? 1 : 0);
			}
		}
		changed = true;
	}
	return changed;
}
