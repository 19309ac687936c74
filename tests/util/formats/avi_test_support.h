// AVI movies for tests: a builder of small movies over the RIFF builder and
// opening through the scripted host file.
#ifndef KIRO_TESTS_UTIL_FORMATS_AVI_TEST_SUPPORT_H
#define KIRO_TESTS_UTIL_FORMATS_AVI_TEST_SUPPORT_H

#include "util/files/fake_osd_file.h"
#include "util/formats/riff_builder.h"

#include "util/formats/avi.h"

namespace test {

struct movie_builder
{
	std::vector<std::vector<riff_node>> strl;   // the children of each strl list
	std::vector<riff_node> movi;                // data chunks in file order
	long avih_streams = -1;                     // -1: one per strl
	bool idx1 = true;
	std::vector<std::string> idx1_ids;          // replaces the chunks' own identifiers

	riff_node hdrl() const
	{
		std::vector<riff_node> children{ avih(std::uint32_t(avih_streams >= 0 ? avih_streams : long(strl.size()))) };
		for (auto const &s : strl)
			children.push_back(list("strl", s));
		return list("hdrl", children);
	}

	bytes build() const
	{
		std::vector<std::pair<std::string, std::pair<std::uint32_t, std::uint32_t>>> entries;
		std::uint32_t pos = 4;   // from the word "movi"
		for (std::size_t i = 0; i < movi.size(); ++i)
		{
			std::string const id = i < idx1_ids.size() ? idx1_ids[i] : movi[i].type;
			entries.push_back({ id, { pos, std::uint32_t(movi[i].data.size()) } });
			pos += std::uint32_t(movi[i].encode().size());
		}
		std::vector<riff_node> top{ hdrl(), list("movi", movi) };
		if (idx1)
			top.push_back(idx1_entry_list(entries));
		return list("AVI ", top, "RIFF").encode();
	}
};

inline avi_file::error open_movie(bytes const &data, avi_file::ptr &avi, std::shared_ptr<fake_file_state> *keep = nullptr)
{
	auto state = fake_state();
	state->data = data;
	if (keep)
		*keep = state;
	return avi_file::open(std::make_unique<fake_osd_file>(state), data.size(), avi);
}

} // namespace test

#endif
