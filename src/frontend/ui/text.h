// Text layout as the drawing code and its users name it.
#ifndef KIRO_FRONTEND_UI_TEXT_H
#define KIRO_FRONTEND_UI_TEXT_H

namespace ui {

class text_layout
{
public:
	enum class text_justify
	{
		LEFT = 0,
		CENTER,
		RIGHT
	};
};

} // namespace ui

#endif // KIRO_FRONTEND_UI_TEXT_H
