// The image manager as the driver device uses it.
#ifndef KIRO_EMU_IMAGE_H
#define KIRO_EMU_IMAGE_H

class image_manager
{
public:
	// finishes the image loads once every other device has started
	void postdevice_init() { ++m_postdevice_init_calls; }
	int postdevice_init_calls() const noexcept { return m_postdevice_init_calls; }

private:
	int m_postdevice_init_calls = 0;
};

#endif // KIRO_EMU_IMAGE_H
