// Devices that draw: binds them to the screen they draw on.
#ifndef KIRO_EMU_VIDEO_VIDEO_INTERFACE_H
#define KIRO_EMU_VIDEO_VIDEO_INTERFACE_H

#include "emu/machine/device.h"

class screen_device;

class device_video_interface : public device_interface
{
public:
	// marks a screen tag that was never configured: take the system's only screen
	static const char s_unconfigured_screen_tag[];

	device_video_interface(const machine_config &mconfig, device_t &device, bool screen_required = true);
	~device_video_interface() override;

	// a null tag means the device has no screen
	void set_screen(const char *tag);

	screen_device &screen() const { return *m_screen; }
	screen_device *screen_ptr() const noexcept { return m_screen; }
	bool has_screen() const noexcept { return m_screen != nullptr; }
	const char *screen_tag() const noexcept { return m_screen_tag; }

protected:
	void interface_config_complete() override;
	void interface_validity_check(validity_checker &valid) const override;
	void interface_pre_start() override;

private:
	bool m_screen_required;
	device_t *m_screen_base;
	const char *m_screen_tag;
	screen_device *m_screen = nullptr;
};

using video_interface_enumerator = device_interface_enumerator<device_video_interface>;

#endif // KIRO_EMU_VIDEO_VIDEO_INTERFACE_H
