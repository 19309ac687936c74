// What a slot's folder holds before a step of a state target, and what the
// slot keeper promises of it after the step: every state file that was
// there is there byte for byte, under its name or another, unless a newer
// state of its key that had seen it took its place (or, where the step may
// write over it, the file the step names); and a file outside the folder,
// which a link among the kept names leads to, is never written.
#ifndef KIRO_FUZZ_KEPT_STATES_H
#define KIRO_FUZZ_KEPT_STATES_H

#include "emu/state/save.h"
#include "emu/state/slot_keeper.h"

#include "scratch_folder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace statefuzz {

struct kept_states
{
	using bytes = std::vector<std::uint8_t>;

	struct file
	{
		std::filesystem::path path;
		bytes data;
		// a state's, as the keeper reads it (a file too short to be one has none)
		bool looked = false;
		bool state = false;
		slot_keeper::look look;
	};

	// The folder's files as they are now, a link left out (what it leads to
	// is checked on its own); the states looked at by `keeper` where given.
	static kept_states of(const std::filesystem::path &folder, slot_keeper *keeper)
	{
		kept_states out;
		std::error_code err;
		for (const auto &e : std::filesystem::directory_iterator(folder, err))
		{
			if (e.is_symlink(err) || !e.is_regular_file(err))
				continue;
			file f;
			f.path = e.path();
			f.data = bytes_of(e.path());
			if (keeper)
				look(f, *keeper, f.path);
			out.index[f.path.filename().string()] = out.files.size();
			out.files.push_back(std::move(f));
		}
		return out;
	}

	// The first file of `before` that is gone from `after` while no state
	// there may have replaced it, nor `may_go` lets it go; empty where none.
	// A state not looked at yet is looked at by `keeper`, one that is gone
	// as a copy at `scratch`, outside the folder.
	static std::string lost(kept_states &before, kept_states &after, slot_keeper &keeper, const std::filesystem::path &scratch,
			const std::function<bool (const file &)> &may_go = nullptr)
	{
		std::set<bytes> now;
		for (const file &f : after.files)
			now.insert(f.data);
		for (file &f : before.files)
		{
			if (now.count(f.data))
				continue;
			if (!f.looked)
			{
				std::ofstream(scratch, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(f.data.data()), std::streamsize(f.data.size()));
				look(f, keeper, scratch);
				f.look.path = f.path.string();
				std::error_code err;
				std::filesystem::remove(scratch, err);
			}
			if (may_go && may_go(f))
				continue;
			bool replaced = false;
			for (file &g : after.files)
			{
				if (!g.looked)
					look(g, keeper, g.path);
				if (f.state && g.state && slot_keeper::may_replace(g.look, f.look))
					replaced = true;
			}
			if (!replaced)
				return f.path.filename().string();
		}
		return std::string();
	}

	static void look(file &f, slot_keeper &keeper, const std::filesystem::path &at)
	{
		f.looked = true;
		if (f.data.size() < save_manager::HEADER_SIZE)
			return;
		f.look = keeper.look_at(at.string());
		f.state = f.look.is == slot_keeper::kind::STATE;
	}

	// a file of `after` that holds `data`, or none
	const file *holding(const bytes &data) const
	{
		for (const file &f : files)
			if (f.data == data)
				return &f;
		return nullptr;
	}
	const file *at(const std::filesystem::path &path) const
	{
		const auto found = index.find(path.filename().string());
		return found == index.end() ? nullptr : &files[found->second];
	}

	static bytes bytes_of(const std::filesystem::path &path) { return fuzzsupport::file_bytes(path); }

	std::vector<file> files;
	// each file by its name
	std::map<std::string, std::size_t> index;
};

} // namespace statefuzz

#endif // KIRO_FUZZ_KEPT_STATES_H
