// Analog fields (positions and movement counts in fixed point) and digital
// joysticks (direction fields filtered as one stick).
#include "emu/input/ioport.h"

#include "emu/emu_exception.h"
#include "emu/input/input.h"
#include "emu/machine/machine.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// scales carry 24 fraction bits
constexpr std::int64_t compute_scale(std::int32_t num, std::int32_t den) noexcept
{
	// The denominator must not be 0. A range of 255 over 131072 units gives 255 * 128 = 32640, and
	// scaling 131072 by that yields 255 again.
	return (std::int64_t(num) << 24) / den;
}

// Inverse of a scale, with 24 fraction bits too. A scale of 0 would divide by zero, so the
// constructor rejects those before calling this.
constexpr std::int64_t recip_scale(std::int64_t scale) noexcept
{
	return (std::int64_t(1) << 48) / scale;
}

// Values from files and settings reach these unbounded: everything is
// worked out in 64 bits and held to the 32-bit range before it is narrowed.
constexpr std::int32_t saturate(std::int64_t value) noexcept
{
	return std::int32_t(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::int64_t scaled(std::int64_t value, std::int64_t scale) noexcept
{
	// On overflow the product is pinned to the end its sign calls for. Even after the division
	// that lies far outside 32 bits, so saturate() still lands on the right limit.
	std::int64_t product;
	if (__builtin_mul_overflow(value, scale, &product))
		product = ((value < 0) != (scale < 0)) ? INT64_MIN : INT64_MAX;
	// A division rather than a shift, so negative values round toward zero just as positive ones
	// do.
	return product / (std::int64_t(1) << 24);
}

std::int32_t apply_scale(std::int32_t value, std::int64_t scale) noexcept
{
	return saturate(scaled(value, scale));
}

// a wrapping count goes round; a position stops at the ends
std::int32_t accumulate(bool wraps, std::int32_t base, std::int64_t delta) noexcept
{
	if (wraps)
		return std::int32_t(std::uint32_t(base) + std::uint32_t(std::uint64_t(delta)));
	return saturate(std::int64_t(base) + delta);
}

} // anonymous namespace


//**************************************************************************
//  analog_field
//**************************************************************************

analog_field::analog_field(ioport_field &field) :
	m_field(&field),
	m_shift(field.mask() ? std::uint8_t(std::countr_zero(field.mask())) : 0),
	m_adjdefvalue(std::int32_t(field.defvalue() & field.mask()) >> m_shift),
	m_adjmin(std::int32_t(field.minval() & field.mask()) >> m_shift),
	m_adjmax(std::int32_t(field.maxval() & field.mask()) >> m_shift),
	m_sensitivity(field.sensitivity()),
	m_reverse(field.analog_reverse()),
	m_delta(field.delta()),
	m_centdelta(field.centerdelta())
{
	switch (field.type())
	{
	case IPT_PEDAL:
	case IPT_PEDAL2:
	case IPT_PEDAL3:
		// Pedals rest at the low end of the travel instead of the middle. The accumulator starts
		// there as well, converted through the sensitivity that the initializer list has already
		// set.
		m_center = -65536;
		m_accum = apply_inverse_sensitivity(m_center);
		[[fallthrough]];
	case IPT_AD_STICK_X:
	case IPT_AD_STICK_Y:
	case IPT_AD_STICK_Z:
	case IPT_PADDLE:
	case IPT_PADDLE_V:
		m_absolute = true;
		m_autocenter = true;
		m_interpolate = !field.analog_reset();
		break;

	case IPT_LIGHTGUN_X:
	case IPT_LIGHTGUN_Y:
		m_absolute = true;
		break;

	case IPT_POSITIONAL:
	case IPT_POSITIONAL_V:
		m_positionalscale = compute_scale(std::int32_t(field.maxval()), 131072);
		m_adjmin = 0;
		// Here maxval is the number of positions: 12 gives positions 0 to 11.
		m_adjmax = std::int32_t(field.maxval()) - 1;
		m_wraps = field.analog_wraps();
		m_autocenter = !m_wraps;
		break;

	case IPT_DIAL:
	case IPT_DIAL_V:
	case IPT_TRACKBALL_X:
	case IPT_TRACKBALL_Y:
	case IPT_MOUSE_X:
	case IPT_MOUSE_Y:
		m_wraps = true;
		break;

	default:
		throw emu_fatalerror("Unknown analog port type -- don't know if it is absolute or not\n");
	}

	if (m_absolute)
	{
		// With the default at one end, a single scale spreads the whole travel of 131072 units
		// over the range. Otherwise each side of the default has its own: for 0, 128, 255, the
		// lower side covers 128 steps in 65536 units and the upper side 127.
		m_single_scale = (m_adjdefvalue == m_adjmin) || (m_adjdefvalue == m_adjmax);
		if (m_single_scale)
		{
			m_scalepos = m_scaleneg = compute_scale(m_adjmax - m_adjmin, 131072);
			m_reverse_val = 65536;
		}
		else
		{
			m_scalepos = compute_scale(m_adjmax - m_adjdefvalue, 65536);
			m_scaleneg = compute_scale(m_adjdefvalue - m_adjmin, 65536);
			if (m_adjmax < m_adjmin)
				m_scaleneg = -m_scaleneg;
			m_reverse_val = 0;
		}
	}
	else
	{
		if (m_adjmin > m_adjmax)
			m_adjmin = -m_adjmin;
		// One past the last value, so that the difference is the number of values: 0 to 255 wraps
		// over 256.
		if (m_wraps)
			m_adjmax++;
		// Counts are held at 512 units per step, relative to the default, so slow movement is not
		// lost between frames.
		m_minimum = (m_adjmin - m_adjdefvalue) * 512;
		m_maximum = (m_adjmax - m_adjdefvalue) * 512;
		m_scalepos = m_scaleneg = compute_scale(1, 512);

		// A field that reports movement only has its sign flipped. A count is mirrored: for a 0 to
		// 255 dial, 131072 - 512 turns count 0 into value 255.
		if (field.analog_reset())
			m_reverse_val = 0;
		else
			m_reverse_val = m_minimum + m_maximum - (m_positionalscale ? (m_wraps ? 1 : 0) : 512);
	}

	// the validity checks refuse these; a machine that still has one would
	// divide by zero on every frame
	if (!m_scalepos || !m_scaleneg)
		throw emu_fatalerror("Analog field in port '%s' mask %X has an empty range\n", field.port().tag(), field.mask());
	if (m_wraps && m_adjmax == m_adjmin)
		throw emu_fatalerror("Analog field in port '%s' mask %X wraps over an empty range\n", field.port().tag(), field.mask());

	// Key scales go from field steps back to accumulator units: a scale of 32768 inverts to 2^33,
	// which makes one step 512 units.
	m_keyscalepos = recip_scale(m_scalepos);
	m_keyscaleneg = recip_scale(m_scaleneg);
}

// The limits are divided by the sensitivity because apply_settings() multiplies by it later. At 50
// percent a limit of 65536 lets the accumulator run to 131072.
std::int32_t analog_field::apply_min_max(std::int32_t value) const noexcept
{
	const std::int32_t adjmax = apply_inverse_sensitivity(m_maximum);
	const std::int32_t adjmin = apply_inverse_sensitivity(m_minimum);
	if (value > adjmax)
		return adjmax;
	if (value < adjmin)
		return adjmin;
	return value;
}

// a sensitivity of 0 (a port without one) leaves values as they are
std::int32_t analog_field::apply_sensitivity(std::int32_t value) const noexcept
{
	if (!m_sensitivity)
		return value;
	// Rounding makes up for the truncation in the inverse. At 30 percent, 65536 is stored as
	// 218453, which comes back as 65535.9; cut off to 65535, it could miss the last step of the
	// range.
	return saturate(std::llround(double(std::int64_t(m_sensitivity) * value) / 100.0));
}

std::int32_t analog_field::apply_inverse_sensitivity(std::int32_t value) const noexcept
{
	if (!m_sensitivity)
		return value;
	return saturate((std::int64_t(value) * 100) / m_sensitivity);
}

std::int32_t analog_field::apply_settings(std::int32_t value) const noexcept
{
	if (!m_wraps)
		value = apply_min_max(value);

	std::int64_t wide = apply_sensitivity(value);

	// Reversal works in accumulator units, so it precedes scaling. With a single scale,
	// m_reverse_val also moves -65536..65536 up to 0..131072, which is why the plain offset is in
	// the else branch.
	if (m_reverse)
		wide = std::int64_t(m_reverse_val) - wide;
	else if (m_single_scale)
		wide += 65536;

	wide = scaled(wide, (wide < 0) ? m_scaleneg : m_scalepos);
	wide += m_adjdefvalue;

	if (m_wraps)
	{
		// The remainder takes the sign of the dividend: with a range of 256, -1 stays -1 and needs
		// 256 added to become 255.
		const std::int64_t range = std::int64_t(m_adjmax) - m_adjmin;
		std::int64_t wrapped = (wide - m_adjmin) % range;
		if (wrapped < 0)
			wrapped += range;
		return saturate(wrapped + m_adjmin);
	}
	// a position held to the limits never shows more than the field's range
	return saturate(std::clamp<std::int64_t>(wide, std::min(m_adjmin, m_adjmax), std::max(m_adjmin, m_adjmax)));
}



void analog_field::frame_update(running_machine &machine)
{
	// The previous frame's steps may have passed the limits, and the limits move with the
	// sensitivity. Clamping before the copy keeps both interpolation ends in range.
	if (!m_wraps)
		m_accum = apply_min_max(m_accum);
	m_previous = m_accum;

	input_manager &input = machine.input();
	input_item_class itemclass = ITEM_CLASS_INVALID;
	std::int32_t rawvalue = input.seq_axis_value(m_field->seq(SEQ_TYPE_STANDARD), itemclass);

	// A written value replaces the axis reading for one update only; the item class remains the
	// one the sequence reported.
	if (m_was_written)
	{
		rawvalue = m_prog;
		m_was_written = false;
	}

	std::int64_t delta = 0;
	if (itemclass == ITEM_CLASS_ABSOLUTE)
	{
		if (m_absolute)
		{
			// Only a changed reading takes over, so a stick lying still does not override the
			// keys. The inverse sensitivity cancels the later one, leaving the device position
			// unscaled.
			if (m_previousanalog != rawvalue)
			{
				m_previousanalog = rawvalue;
				m_accum = apply_inverse_sensitivity(rawvalue);
				m_lastdigital = false;
				return;
			}
		}
		else if (m_positionalscale)
		{
			// The axis picks a position: with 12 positions and default 0, a centred reading of 0
			// gives 6, stored as 3072. Full deflection gives 12, which the cap brings back to 11
			// when the field does not wrap.
			if (m_previousanalog != rawvalue)
			{
				m_previousanalog = rawvalue;
				if (m_field->analog_reset())
					m_accum = apply_inverse_sensitivity(rawvalue);
				else
					m_accum = apply_inverse_sensitivity(std::min(m_minimum + 512 * apply_scale(rawvalue + 65536, m_positionalscale), m_maximum));
				m_lastdigital = false;
				return;
			}
		}
		else if (rawvalue != 0)
		{
			// Deflection acts as speed here: a full 65536 adds 8192 units a frame, or 16 steps
			// before sensitivity.
			m_accum = accumulate(m_wraps, m_field->analog_reset() ? 0 : m_accum, rawvalue / 8);
			m_lastdigital = false;
			return;
		}
	}
	else if (itemclass == ITEM_CLASS_RELATIVE)
	{
		if (rawvalue != 0)
		{
			delta = rawvalue;
			m_lastdigital = false;
		}
	}

	// The two sides of the default can have different scales, so the current side decides how many
	// units a key step is worth.
	const std::int64_t keyscale = (m_accum >= 0) ? m_keyscalepos : m_keyscaleneg;
	bool keypressed = false;
	if (input.seq_pressed(m_field->seq(SEQ_TYPE_DECREMENT)))
	{
		keypressed = true;
		// With a delta, a held key moves the field every frame. Without one, m_lastdigital limits
		// a press to a single step.
		if (m_delta)
			delta -= apply_scale(m_delta, keyscale);
		else if (!m_lastdigital)
			delta -= apply_scale(1, keyscale);
		m_lastdigital = true;
	}
	if (input.seq_pressed(m_field->seq(SEQ_TYPE_INCREMENT)))
	{
		keypressed = true;
		if (m_delta)
			delta += apply_scale(m_delta, keyscale);
		else if (!m_lastdigital)
			delta += apply_scale(1, keyscale);
		m_lastdigital = true;
	}

	// A field with analog reset starts from 0 each frame, so it holds just this frame's movement.
	m_accum = accumulate(m_wraps, m_field->analog_reset() ? 0 : m_accum, delta);

	if (m_autocenter)
	{
		const std::int32_t center = apply_inverse_sensitivity(m_center);
		// m_lastdigital stays set after the keys are released, so only key movement springs back;
		// a position set by an absolute device stays put.
		if (m_lastdigital && !keypressed)
		{
			if (m_accum >= center)
			{
				m_accum = accumulate(m_wraps, m_accum, -std::int64_t(apply_scale(m_centdelta, m_keyscalepos)));
				// Stopping at the centre on overshoot keeps the value from swinging around it, and
				// clearing the flag ends the return.
				if (m_accum < center)
				{
					m_accum = center;
					m_lastdigital = false;
				}
			}
			else
			{
				m_accum = accumulate(m_wraps, m_accum, apply_scale(m_centdelta, m_keyscaleneg));
				if (m_accum > center)
				{
					m_accum = center;
					m_lastdigital = false;
				}
			}
		}
	}
	else if (!keypressed)
	{
		m_lastdigital = false;
	}
}

void analog_field::read(port_value_t &result)
{
	if (!m_field->enabled())
		return;

	std::int32_t value = m_accum;
	if (m_interpolate)
	{
		const ioport_manager *const manager = m_field->port().manager();
		if (manager)
			value = manager->frame_interpolate(m_previous, m_accum);
	}

	value = apply_settings(value);

	// The table is indexed by the finished field value, so it needs an entry for each value up to
	// the field's largest.
	if (const port_value_t *const table = m_field->remap_table())
		value = std::int32_t(table[value]);

	if (m_field->analog_invert())
		value = ~value;

	// Replaces only this field's bits; the mask also drops the high bits set by a negative or
	// inverted value.
	result = (result & ~m_field->mask()) | ((port_value_t(value) << m_shift) & m_field->mask());
}

float analog_field::crosshair_read() const
{
	// Uses the current position without interpolation, remapping or inversion. In a 0 to 255
	// field, 128 gives about 0.5.
	const port_value_t value = port_value_t(apply_settings(m_accum)) & (m_field->mask() >> m_shift);
	return float(std::int32_t(value) - m_adjmin) / float(m_adjmax - m_adjmin);
}

// Values from a saved state or a recording are outside data: positions are
// held to the field's limits, and a zero sensitivity is not taken.
void analog_field::set_state(const state &st) noexcept
{
	m_accum = m_wraps ? st.accum : apply_min_max(st.accum);
	m_previous = m_wraps ? st.previous : apply_min_max(st.previous);
	m_previousanalog = st.previousanalog;
	m_prog = std::clamp<std::int32_t>(st.prog, -65536, 65536);
	m_lastdigital = st.lastdigital;
	m_was_written = st.was_written;
}

void analog_field::set_recorded(std::int32_t accum, std::int32_t previous, std::int32_t sensitivity, bool reverse) noexcept
{
	// Must come first: apply_min_max() below derives its limits from the sensitivity.
	set_sensitivity(sensitivity);
	m_reverse = reverse;
	m_accum = m_wraps ? accum : apply_min_max(accum);
	m_previous = m_wraps ? previous : apply_min_max(previous);
}


//**************************************************************************
//  digital_joystick
//**************************************************************************

int digital_joystick::add_axis(ioport_field &field)
{
	// Relies on the joystick types running in groups of four in the order of the direction bits,
	// starting at IPT_JOYSTICK_UP.
	const int direction = (field.type() - IPT_JOYSTICK_UP) % 4;
	m_field[direction].push_front(&field);
	return direction;
}

void digital_joystick::frame_update(input_manager &input)
{
	m_previous = m_current;
	m_current = 0;

	for (int direction = 0; direction < 4; ++direction)
	{
		for (ioport_field *field : m_field[direction])
		{
			if (input.seq_pressed(field->seq(SEQ_TYPE_STANDARD)))
			{
				// Several fields can feed one direction; a single pressed one is enough.
				m_current |= 1 << direction;
				break;
			}
		}
	}

	// opposite directions cancel
	if ((m_current & (UP_BIT | DOWN_BIT)) == (UP_BIT | DOWN_BIT))
		m_current &= ~(UP_BIT | DOWN_BIT);
	if ((m_current & (LEFT_BIT | RIGHT_BIT)) == (LEFT_BIT | RIGHT_BIT))
		m_current &= ~(LEFT_BIT | RIGHT_BIT);

	// With nothing changed, the earlier four-way answer stands. Otherwise a held diagonal would
	// have no new direction on its second frame and lose its choice.
	if (m_current == m_previous)
		return;

	// a four-way stick reports the newly added direction, else the horizontal
	m_current4way = m_current;
	if ((m_current4way & (UP_BIT | DOWN_BIT)) && (m_current4way & (LEFT_BIT | RIGHT_BIT)))
	{
		// Drops what was already held: up, then up and right, leaves right. If both directions
		// arrive in the same frame, both survive this and the vertical one is removed next.
		m_current4way ^= m_current4way & m_previous;
		if ((m_current4way & (UP_BIT | DOWN_BIT)) && (m_current4way & (LEFT_BIT | RIGHT_BIT)))
			m_current4way &= ~(UP_BIT | DOWN_BIT);
	}
}
