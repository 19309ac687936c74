/* Test programs: one flat image from address 0, the vectors first and the
   code at 0x400. Every program has a .vectors section, so the image and
   the addresses agree. */
OUTPUT_FORMAT("elf32-m68k")
ENTRY(start)
SECTIONS
{
	.vectors 0 : { KEEP(*(.vectors)) }
	.text 0x400 : { *(.text) *(.text.*) *(.rodata) *(.rodata.*) *(.data) *(.data.*) }
	.bss : { *(.bss) *(.bss.*) *(COMMON) }
	/DISCARD/ : { *(.comment) *(.note*) }
}
