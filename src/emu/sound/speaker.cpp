// Speakers: their share of every mix and the loudness report at exit.
#include "emu/sound/speaker.h"

#include "emu/machine/emuopts.h"
#include "emu/machine/machine.h"
#include "host/services/osdcore.h"

#include <algorithm>
#include <cmath>

// Adds a speaker's mixed stream to the left and right buffers and, when the report option is set,
// tracks peak levels. The option is read at start, mix() gathers one peak per tenth of a second,
// and device_stop() prints the result.
speaker_device::speaker_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, SPEAKER, tag, owner, clock),
	device_mixer_interface(mconfig, *this)
{
}

speaker_device::~speaker_device() = default;

void speaker_device::device_start()
{
	m_report_level = machine().options().int_value("speaker_report");
}

void speaker_device::mix(float *leftmix, float *rightmix, attotime start, attotime end, int expected_samples, bool suppress)
{
	sound_stream *const stream = mixer_stream();
	if (!stream || start > end)
		return;

	const read_stream_view view = stream->update_view(start, end, 0);
	// a view may come out a sample short or long of the mixer's count
	const int count = std::min(expected_samples, view.samples());

	// Peaks are gathered before the suppress test, so suppressed sound still counts in the report.
	if (m_report_level != 0)
	{
		// At 48000 Hz a bucket holds 4800 samples. A bucket can span several calls, so its count
		// and peak are members.
		const int per_bucket = int(stream->sample_rate() / 10);
		for (int i = 0; i < count; i++)
		{
			m_samples_this_bucket++;
			m_current_max = std::max(m_current_max, std::fabs(view.sample(i)));
			if (m_samples_this_bucket >= per_bucket)
			{
				m_max_sample.push_back(m_current_max);
				m_current_max = 0.0F;
				m_samples_this_bucket = 0;
			}
		}
	}

	if (suppress)
		return;
	if (count <= 0)
		return;
	const float gain = view.gain();
	stream_cursor in(view);
	int i = 0;
	while (i < count)
	{
		const int n = in.run(count - i);
		const float *const src = in.ptr();
		// Zero feeds both sides equally; a negative position feeds the left alone and a positive
		// one the right alone.
		if (m_x == 0.0)
		{
			for (int j = 0; j < n; j++)
			{
				const float sample = src[j] * gain;
				leftmix[i + j] += sample;
				rightmix[i + j] += sample;
			}
		}
		else
		{
			float *const mix = (m_x < 0.0) ? leftmix : rightmix;
			for (int j = 0; j < n; j++)
				mix[i + j] += src[j] * gain;
		}
		in.skip(n);
		i += n;
	}
}

void speaker_device::device_stop()
{
	const int level = m_report_level;
	if (level == 0)
		return;

	static const char s_stars[] = "************************************************************";
	static const char s_spaces[] = "                                                            ";

	// The unfinished bucket is added too, which also keeps the bucket count above zero for the
	// percentage below.
	m_max_sample.push_back(m_current_max);
	float overall = 0.0F;
	int clipped = 0;
	for (const float value : m_max_sample)
	{
		overall = std::max(overall, value);
		if (value > 1.0F)
			clipped++;
	}
	const int buckets = int(m_max_sample.size());

	if (clipped != 0 || level == 2 || level == 4)
		osd_printf_info("Speaker \"%s\" - max = %.5f (gain *= %.3f) - clipped in %d/%d (%d%%) buckets\n",
				tag(), overall, (overall == 0.0F) ? 1.0 : 1.0 / overall, clipped, buckets, clipped * 100 / buckets);

	if (level == 3 || level == 4)
	{
		if (overall < 1.0F)
			overall = 1.0F;
		// The left field ends at level 1.0 and the full scale is 60 stars. With a peak of 2.0 it
		// is 30 wide, and a bucket at 0.5 gets 15 stars.
		const int leftstars = int(60.0 / overall);
		double t = 0.0;
		for (const float value : m_max_sample)
		{
			if (value > 1.0F || level == 4)
			{
				osd_printf_info("%6.1f: %9.5f |", t, value);
				if (value == 0.0F)
					osd_printf_info("%.*s|\n", leftstars, s_spaces);
				else if (value <= 1.0F)
				{
					const int stars = std::max(1, std::min(leftstars, int(value * 60.0 / overall)));
					osd_printf_info("%.*s", stars, s_stars);
					if (leftstars - stars != 0)
						osd_printf_info("%.*s", leftstars - stars, s_spaces);
					osd_printf_info("|\n");
				}
				else
				{
					// With that peak of 2.0, a bucket at 1.5 scales to 45 stars, 15 of them past
					// the bar. One at 1.01 scales to 30 and would show none, so at least one is
					// printed.
					const int rightstars = std::max(1, std::min(60, int(value * 60.0 / overall)) - leftstars);
					osd_printf_info("%.*s|%.*s\n", leftstars, s_stars, rightstars, s_stars);
				}
			}
			t += 0.1;
		}
	}
}
