// Runs a fuzz entry point once over every file of the corpus folders given
// on the command line, so stored crash cases stay fixed in ordinary builds.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
	int count = 0;
	for (int i = 1; i < argc; ++i)
	{
		std::filesystem::path root(argv[i]);
		if (!std::filesystem::is_directory(root))
		{
			std::fprintf(stderr, "corpus folder %s not found\n", argv[i]);
			return 1;
		}
		for (auto const &entry : std::filesystem::recursive_directory_iterator(root))
		{
			if (!entry.is_regular_file())
				continue;
			std::ifstream in(entry.path(), std::ios::binary);
			std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
			LLVMFuzzerTestOneInput(data.data(), data.size());
			++count;
		}
	}
	std::printf("%d corpus inputs ran\n", count);
	return count ? 0 : 1;
}
