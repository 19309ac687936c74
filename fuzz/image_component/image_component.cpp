// Bytes as an image component's "data": the first byte chooses whether the
// rest goes in raw (bit 0 clear) or Base64-encoded (set), and whether the
// component's colour is translucent (bit 1). The picture is loaded and drawn
// into element bitmaps of 37 x 23 and 300 x 200.
#include "../font_machine.h"

#include "emu/emu_exception.h"
#include "emu/render/rendlay.h"
#include "util/xml.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string base64(const std::uint8_t *data, std::size_t size)
{
	static const char set[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
	std::string out;
	std::uint32_t bits = 0;
	int count = 0;
	for (std::size_t i = 0; i < size; ++i)
	{
		bits = (bits << 8) | data[i];
		count += 8;
		while (count >= 6)
		{
			count -= 6;
			out.push_back(set[(bits >> count) & 63]);
		}
	}
	if (count)
		out.push_back(set[(bits << (6 - count)) & 63]);
	while (out.size() % 4)
		out.push_back('=');
	return out;
}

void draw(layout_element &element, int width, int height)
{
	render_texture *const tex = element.state_texture(0);
	bitmap_argb32 dest(width, height), source;
	dest.fill(0x80402010);
	layout_element::element_scale(dest, source, rectangle(), tex->scaler_param());
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	static fontfuzz::font_machine fm;
	if (!size)
		return 0;

	const std::uint8_t mode = data[0];
	const std::string payload = (mode & 1) ? base64(data + 1, size - 1) : std::string(reinterpret_cast<const char *>(data + 1), size - 1);

	util::xml::file::ptr tree = util::xml::file::create();
	util::xml::data_node *const layout = tree->add_child("vornlayout", nullptr);
	layout->set_attribute_int("version", 2);
	util::xml::data_node *const element = layout->add_child("element", nullptr);
	element->set_attribute("name", "e");
	util::xml::data_node *const image = element->add_child("image", nullptr);
	if (mode & 2)
		image->add_child("color", nullptr)->set_attribute("alpha", "0.5");
	image->add_child("data", payload.c_str());

	std::unique_ptr<layout_file> file;
	try
	{
		file = std::make_unique<layout_file>(fm.machine->root_device(), *tree, nullptr, nullptr);
	}
	catch (const emu_fatalerror &)
	{
		return 0;
	}
	layout_element &elem = const_cast<layout_element &>(file->elements().at("e"));
	draw(elem, 37, 23);
	draw(elem, 300, 200);
	return 0;
}
