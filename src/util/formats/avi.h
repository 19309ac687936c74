// AVI movies: reading RGB, I420, YUY2/YUYV/UYVY and HuffYUV video with 8-
// and 16-bit PCM sound, and writing YUY2 or 24-bit RGB video with 16-bit
// interleaved sound, continued in AVIX chunks with OpenDML indexes past
// 2 GiB. Nothing here throws; every operation returns an error code.
#ifndef KIRO_UTIL_FORMATS_AVI_H
#define KIRO_UTIL_FORMATS_AVI_H

#include "host/services/osd_file.h"
#include "util/picture/bitmap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

// Four-character codes are stored little-endian: the first character is the
// lowest byte.
constexpr std::uint32_t avi_fourcc(char a, char b, char c, char d) noexcept
{
	return std::uint32_t(std::uint8_t(a)) | (std::uint32_t(std::uint8_t(b)) << 8)
			| (std::uint32_t(std::uint8_t(c)) << 16) | (std::uint32_t(std::uint8_t(d)) << 24);
}

class avi_file
{
public:
	using ptr = std::unique_ptr<avi_file>;

	enum class error : int
	{
		NONE = 0,
		END,
		INVALID_DATA,
		NO_MEMORY,
		READ_ERROR,
		WRITE_ERROR,
		STACK_TOO_DEEP,
		UNSUPPORTED_FEATURE,
		CANT_OPEN_FILE,
		INCOMPATIBLE_AUDIO_STREAMS,
		INVALID_SAMPLERATE,
		INVALID_STREAM,
		INVALID_FRAME,
		INVALID_BITMAP,
		UNSUPPORTED_VIDEO_FORMAT,
		UNSUPPORTED_AUDIO_FORMAT,
		EXCEEDED_SOUND_BUFFER
	};

	// One video sample lasts video_sampletime / video_timescale seconds.
	struct movie_info
	{
		std::uint32_t video_format = 0;        // four-character code, 0 for uncompressed
		std::uint32_t video_timescale = 0;
		std::uint32_t video_sampletime = 0;
		std::uint32_t video_numsamples = 0;
		std::uint32_t video_width = 0;
		std::uint32_t video_height = 0;
		std::uint32_t video_depth = 0;         // bits per pixel

		std::uint32_t audio_format = 0;
		std::uint32_t audio_timescale = 0;
		std::uint32_t audio_sampletime = 0;
		std::uint32_t audio_numsamples = 0;
		std::uint32_t audio_channels = 0;
		std::uint32_t audio_samplebits = 0;
		std::uint32_t audio_samplerate = 0;
	};

	// On failure the caller's pointer is left as it was.
	static error open(std::string const &filename, ptr &file) noexcept;
	// Creates the file and any missing folders; a failure after creating it
	// removes it again. The file is finished by finish(), or when the writer
	// is destroyed. why, when given, receives the host's reason for an open
	// or a write that failed.
	static error create(std::string const &filename, movie_info const &info, ptr &file, std::error_condition *why = nullptr) noexcept;

	// The same over a file already open: reading needs its length; a failed
	// create leaves the file to the caller's removal (nothing is removed).
	static error open(osd_file::ptr &&osdfile, std::uint64_t length, ptr &file) noexcept;
	static error create(osd_file::ptr &&osdfile, movie_info const &info, ptr &file, std::error_condition *why = nullptr) noexcept;

	static const char *error_string(error err) noexcept;

	virtual ~avi_file() = default;

	virtual void printf_chunks() noexcept = 0;
	virtual movie_info const &get_movie_info() const noexcept = 0;
	virtual std::uint32_t first_sample_in_frame(std::uint32_t framenum) const noexcept = 0;

	virtual error read_uncompressed_video_frame(std::uint32_t framenum, bitmap_argb32 &bitmap) noexcept = 0;
	virtual error read_video_frame(std::uint32_t framenum, bitmap_yuy16 &bitmap) noexcept = 0;
	virtual error read_sound_samples(int channel, std::uint32_t firstsample, std::uint32_t numsamples, std::int16_t *output) noexcept = 0;

	// A frame that fails leaves the movie as it was before it (what it had
	// begun to write is cut off when the file is finished), so that later
	// frames, or the end, go on from the last whole one.
	virtual error append_video_frame(bitmap_yuy16 &bitmap) noexcept = 0;
	virtual error append_video_frame(bitmap_rgb32 &bitmap) noexcept = 0;
	// Takes every (sampleskip + 1)-th value of samples.
	virtual error append_sound_samples(int channel, std::int16_t const *samples, std::uint32_t numsamples, std::uint32_t sampleskip) noexcept = 0;
	// Completes a file being written with the indexes and sizes of what
	// was appended whole, and closes it; only the first call does anything.
	// A failure leaves a file that is not whole.
	virtual error finish() noexcept = 0;
	// The host's reason for the last write that failed (a short one is an
	// I/O error); none while every write succeeded.
	virtual std::error_condition write_failure() const noexcept = 0;

protected:
	avi_file() = default;
};

#endif // KIRO_UTIL_FORMATS_AVI_H
