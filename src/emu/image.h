// The image manager: finishes the image loads of a starting machine and
// unloads every image when it ends.
#ifndef KIRO_EMU_IMAGE_H
#define KIRO_EMU_IMAGE_H

class running_machine;

class image_manager
{
public:
	explicit image_manager(running_machine &machine) noexcept : m_machine(machine) {}

	running_machine &machine() const noexcept { return m_machine; }

	// finishes the image loads once every other device has started; a
	// failure unloads every image and is fatal
	void postdevice_init();
	// writes the mounted images into the options, then unloads them all
	void unload_all();
	// writes the mounted images into the image options
	void options_extract();

	// how often the loads were finished (once per start)
	int postdevice_init_calls() const noexcept { return m_postdevice_init_calls; }

private:
	running_machine &m_machine;
	int m_postdevice_init_calls = 0;
};

#endif // KIRO_EMU_IMAGE_H
