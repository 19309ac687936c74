// Builds the two built-in font cache images (the UI font and the command
// glyphs) from our glyph tables and writes them as a C++ source.
//   make_ui_fonts <uifont.txt> <cmdglyphs.txt> <output.cpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct glyph
{
	int advance = 0;
	int xoffs = 0;
	int yoffs = 0;
	std::vector<std::string> rows; // top to bottom, '#' set
	int width() const { return rows.empty() ? 0 : int(rows[0].size()); }
	int height() const { return int(rows.size()); }
};

[[noreturn]] void fail(const std::string &msg)
{
	std::cerr << "make_ui_fonts: " << msg << '\n';
	std::exit(1);
}

std::vector<std::string> split_rows(const std::string &text)
{
	std::vector<std::string> rows;
	std::stringstream ss(text);
	std::string row;
	while (std::getline(ss, row, '/'))
		rows.push_back(row);
	for (const std::string &r : rows)
		if (r.size() != rows[0].size())
			fail("rows of unequal width in " + text);
	return rows;
}

// Cache image: big-endian header, glyph table, packed bits.
std::vector<std::uint8_t> make_image(const std::map<std::uint32_t, glyph> &glyphs, int height, int yoffs, std::int32_t defchar)
{
	std::vector<std::uint8_t> out;
	auto u8 = [&out] (unsigned v) { out.push_back(std::uint8_t(v)); };
	auto u16 = [&] (unsigned v) { u8(v >> 8); u8(v); };
	auto u32 = [&] (std::uint32_t v) { u16(v >> 16); u16(v & 0xffff); };
	for (char c : std::string("bdcfnt"))
		u8(c);
	u8(1); u8(0);
	u32(0); u32(0); // source length
	u32(0);         // source hash
	u32(std::uint32_t(glyphs.size()));
	u16(unsigned(height));
	u16(unsigned(yoffs) & 0xffff);
	u32(std::uint32_t(defchar));
	for (const auto &[code, g] : glyphs)
	{
		u32(code);
		u16(unsigned(g.advance));
		u16(0);
		u16(unsigned(g.xoffs) & 0xffff);
		u16(unsigned(g.yoffs) & 0xffff);
		u16(unsigned(g.width()));
		u16(unsigned(g.height()));
	}
	for (const auto &[code, g] : glyphs)
	{
		std::vector<std::uint8_t> bits((g.width() * g.height() + 7) / 8, 0);
		int bit = 0;
		for (const std::string &r : g.rows)
			for (char c : r)
			{
				if (c == '#')
					bits[bit >> 3] |= std::uint8_t(0x80 >> (bit & 7));
				++bit;
			}
		out.insert(out.end(), bits.begin(), bits.end());
	}
	return out;
}

std::map<std::uint32_t, glyph> read_ui_font(const char *path)
{
	std::ifstream in(path);
	if (!in)
		fail(std::string("cannot read ") + path);
	std::map<std::uint32_t, glyph> glyphs;
	std::map<std::string, std::vector<std::string>> accents;
	std::vector<std::vector<std::string>> composes;
	std::string line;
	while (std::getline(in, line))
	{
		if (line.empty() || line[0] == '#')
			continue;
		std::stringstream ss(line);
		std::vector<std::string> w;
		for (std::string t; ss >> t; )
			w.push_back(t);
		if (w[0] == "accent")
		{
			accents[w[1]] = split_rows(w[2]);
			continue;
		}
		if (w[0] == "compose")
		{
			composes.push_back(w);
			continue;
		}
		glyph g;
		int descent = 0, raise = 0, advance = -1;
		for (std::size_t i = 1; i < w.size(); i++)
		{
			if (w[i][0] == 'd' && w[i].size() > 1 && std::isdigit(static_cast<unsigned char>(w[i][1])))
				descent = std::stoi(w[i].substr(1));
			else if (w[i][0] == 'r' && w[i].size() > 1 && std::isdigit(static_cast<unsigned char>(w[i][1])))
				raise = std::stoi(w[i].substr(1));
			else if (w[i][0] == 'a' && w[i].size() > 1 && std::isdigit(static_cast<unsigned char>(w[i][1])))
				advance = std::stoi(w[i].substr(1));
			else
				g.rows = split_rows(w[i]);
		}
		g.yoffs = raise - descent;
		g.advance = (advance >= 0) ? advance : g.width() + 1;
		glyphs[std::uint32_t(std::stoul(w[0], nullptr, 16))] = g;
	}

	// an accent centred over (or, a cedilla, under) its base letter
	for (const auto &c : composes)
	{
		const auto base = glyphs.find(std::uint32_t(std::stoul(c[2], nullptr, 16)));
		const auto acc = accents.find(c[3]);
		if (base == glyphs.end() || acc == accents.end())
			fail("bad compose line for " + c[1]);
		glyph g = base->second;
		const std::vector<std::string> &a = acc->second;
		const int w = g.width(), aw = int(a[0].size());
		const int shift = std::max(0, (w - aw + 1) / 2);
		auto place = [&] (const std::string &arow) {
			std::string row(std::max(w, aw), '.');
			for (int x = 0; x < aw; x++)
				if (arow[x] == '#')
					row[std::min<int>(shift + x, int(row.size()) - 1)] = '#';
			return row;
		};
		if (c[3] == "cedilla")
		{
			for (const std::string &r : a)
				g.rows.push_back(place(r));
			g.yoffs -= int(a.size());
		}
		else
		{
			// nine rows above the baseline; the accent keeps one clear row
			// above the letter when it fits, else it touches it
			const int above = g.height() + g.yoffs;
			const int gap = (above + 1 + int(a.size()) <= 9) ? 1 : 0;
			std::vector<std::string> top;
			for (const std::string &r : a)
				top.push_back(place(r));
			for (int i = 0; i < gap; i++)
				top.push_back(std::string(w, '.'));
			int over = above + int(top.size()) - 9;
			while (over-- > 0 && !top.empty())
			{
				// the accent's last row merges into the letter's first
				std::string &first = g.rows[0];
				for (std::size_t x = 0; x < first.size(); x++)
					if (top.back()[x] == '#')
						first[x] = '#';
				top.pop_back();
			}
			g.rows.insert(g.rows.begin(), top.begin(), top.end());
		}
		glyphs[std::uint32_t(std::stoul(c[1], nullptr, 16))] = g;
	}
	return glyphs;
}

// The command glyphs: 14 rows, drawn by rule from their kind and label.
std::map<std::uint32_t, glyph> make_command_glyphs(const char *path, const std::map<std::uint32_t, glyph> &font)
{
	std::ifstream in(path);
	if (!in)
		fail(std::string("cannot read ") + path);
	constexpr int H = 14;
	std::map<std::uint32_t, glyph> glyphs;
	std::string line;
	while (std::getline(in, line))
	{
		if (line.empty() || line[0] == '#')
			continue;
		std::stringstream ss(line);
		int n;
		std::string kind, label;
		ss >> n >> kind;
		ss >> label;
		// odd widths, so that the shapes have a middle column
		int w = 11;
		if (kind == "ball")
			w = 9;
		else if (kind == "dot" || kind == "blank")
			w = 2;
		std::vector<std::string> rows(H, std::string(w, '.'));
		auto set = [&] (int x, int y, bool on) { if (x >= 0 && x < w && y >= 0 && y < H) rows[y][x] = on ? '#' : '.'; };

		if (kind == "button" || kind == "ball")
		{
			const double cx = (w - 1) / 2.0, cy = 6.5, r = w / 2.0;
			for (int y = 0; y < H; y++)
				for (int x = 0; x < w; x++)
					if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
						set(x, y, true);
		}
		else if (kind == "box")
		{
			for (int x = 0; x < w; x++)
			{
				set(x, 1, true);
				set(x, 12, true);
			}
			for (int y = 1; y <= 12; y++)
			{
				set(0, y, true);
				set(w - 1, y, true);
			}
		}
		else if (kind == "dot")
		{
			for (int y = 6; y < 8; y++)
				for (int x = 0; x < 2; x++)
					set(x, y, true);
		}
		else if (kind == "arrow")
		{
			// an arrow pointing right, turned to its direction
			static const std::map<std::string, double> angle = {
				{ "r", 0 }, { "ur", 45 }, { "u", 90 }, { "ul", 135 }, { "l", 180 }, { "dl", 225 }, { "d", 270 }, { "dr", 315 } };
			const auto a = angle.find(label);
			if (a == angle.end())
				fail("bad arrow direction " + label);
			// exact for the multiples of 45 degrees, so that the shapes stay
			// symmetric
			const double t = a->second * 3.14159265358979 / 180.0;
			const double ct = std::round(std::cos(t) * 1e9) / 1e9, st = std::round(std::sin(t) * 1e9) / 1e9;
			const double cx = 5.0, cy = 6.0;
			for (int y = 0; y < H; y++)
				for (int x = 0; x < w; x++)
				{
					const double dx = x - cx, dy = cy - y;
					const double u = dx * ct + dy * st;
					const double v = -dx * st + dy * ct;
					const bool shaft = u >= -4.6 && u <= 1.0 && std::fabs(v) <= 1.01;
					const bool head = u >= 0.0 && u <= 4.6 && std::fabs(v) <= (4.61 - u);
					if (shaft || head)
						set(x, y, true);
				}
		}
		else if (kind != "blank")
		{
			fail("bad command glyph kind " + kind);
		}

		if (!label.empty() && kind != "arrow")
		{
			const auto f = font.find(std::uint32_t(static_cast<unsigned char>(label[0])));
			if (f == font.end() || f->second.rows.empty())
				fail("no font glyph for label " + label);
			const glyph &l = f->second;
			// the letter's baseline at row 10, centred; cut out of a disc
			const int x0 = (w - l.width()) / 2;
			const int y0 = 10 - (l.height() + l.yoffs) + 1;
			for (int y = 0; y < l.height(); y++)
				for (int x = 0; x < l.width(); x++)
					if (l.rows[y][x] == '#')
						set(x0 + x, y0 + y, kind != "button");
		}

		glyph g;
		g.rows = rows;
		g.xoffs = 0;
		g.yoffs = -2;
		g.advance = (kind == "blank") ? 2 : w + 1;
		glyphs[0xE000 + std::uint32_t(n)] = g;
	}
	if (glyphs.size() != 150)
		fail("expected 150 command glyphs");
	return glyphs;
}

void write_array(std::ostream &out, const char *name, const std::vector<std::uint8_t> &data)
{
	out << "const std::uint8_t " << name << "[] = {";
	for (std::size_t i = 0; i < data.size(); i++)
	{
		if (i % 16 == 0)
			out << "\n\t";
		char buf[8];
		std::snprintf(buf, sizeof(buf), "0x%02x,", data[i]);
		out << buf;
	}
	out << "\n};\nconst std::uint32_t " << name << "_size = sizeof(" << name << ");\n\n";
}

} // anonymous namespace

int main(int argc, char **argv)
{
	if (argc != 4)
		fail("usage: make_ui_fonts <uifont.txt> <cmdglyphs.txt> <output.cpp>");
	const auto font = read_ui_font(argv[1]);
	const auto commands = make_command_glyphs(argv[2], font);
	std::ofstream out(argv[3]);
	out << "// Generated by make_ui_fonts from tools/make_ui_fonts: do not edit.\n"
		<< "#include \"emu/render/font.h\"\n\n";
	write_array(out, "font_uismall", make_image(font, 11, -2, 0x00AD));
	write_array(out, "font_uicmd14", make_image(commands, 14, -2, -1));
	if (!out)
		fail(std::string("cannot write ") + argv[3]);
	return 0;
}
