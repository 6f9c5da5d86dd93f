#pragma once
// The sections of the quotes area: the quote history.
void registrarAreaCotizaciones();
