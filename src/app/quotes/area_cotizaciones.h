#pragma once
// The sections of the quotes area: the quote editor and the quote history.
void registrarAreaCotizaciones();
