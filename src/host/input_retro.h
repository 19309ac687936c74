// The host's input modules: keyboard, mouse, light gun and joysticks, read
// from the host's input state once per host frame.
#ifndef KIRO_HOST_INPUT_RETRO_H
#define KIRO_HOST_INPUT_RETRO_H

#include "host/input_module.h"

// Gives four input providers one base whose hooks do no work: init returns 0, and device creation,
// polling, pause and resume have empty bodies. A subclass only passes its provider type and the
// shared name "retro" up to input_module, so the type string is what tells the four apart.
class retro_input_module : public input_module
{
public:
	retro_input_module(const char *type, const char *name) : input_module(type, name) {}

	int init(osd_options const &options) override;
	void input_init(running_machine &machine) override;
	void poll_if_necessary(running_machine &machine) override;
	void pause() override {}
	void resume() override {}
};

class keyboard_input_retro : public retro_input_module
{
public:
	keyboard_input_retro() : retro_input_module("keyboardprovider", "retro") {}
};

class mouse_input_retro : public retro_input_module
{
public:
	mouse_input_retro() : retro_input_module("mouseprovider", "retro") {}
};

class lightgun_input_retro : public retro_input_module
{
public:
	lightgun_input_retro() : retro_input_module("lightgunprovider", "retro") {}
};

class joystick_input_retro : public retro_input_module
{
public:
	joystick_input_retro() : retro_input_module("joystickprovider", "retro") {}
};

// Constants at namespace scope are private to a source file unless declared extern, so the file
// that defines these must see this declaration.
extern const module_factory KEYBOARDINPUT_RETRO;
extern const module_factory MOUSEINPUT_RETRO;
extern const module_factory LIGHTGUNINPUT_RETRO;
extern const module_factory JOYSTICKINPUT_RETRO;

#endif // KIRO_HOST_INPUT_RETRO_H
